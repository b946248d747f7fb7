# Builds that can be repeated byte for byte: every timestamp comes from the last commit
# (SOURCE_DATE_EPOCH, unless the builder sets it), and no build path ends up in a binary.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VESK42_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE VESK42_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT VESK42_SOURCE_DATE_EPOCH)
    # A tree without its history: the newest thing in it is its top-level build file.
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt VESK42_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()

# Both trees are named relative to themselves in debug information and in __FILE__.
add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build
                    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
if(WIN32)
  # The PE header's link time.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
