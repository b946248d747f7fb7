// A study's shared folder on a file server, as the tests meet one: a real server started on the
// loopback address in a scratch folder (Samba's smbd for SMB, OpenSSH's sshd for SFTP), its
// share mounted through FUSE (smbnetfs, sshfs) once or more, each mount with caches of its own,
// as two computers would see it; all of it taken down again at the end.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vesk42::testing {

enum class Protocol { smb, sftp };

/// The protocol's name, for a test's name: "smb", "sftp".
std::string name_of(Protocol protocol);
void PrintTo(Protocol protocol, std::ostream* os);

/// What this machine lacks to serve and mount a share of `protocol` (a program, root), or "".
std::string missing_for(Protocol protocol);

class NetworkShare {
 public:
  /// Starts the server in `scratch` and mounts its share `mounts` times. The folder it serves is
  /// a tmpfs of `size_kib` KiB where one is given (a share that can be filled), else a folder
  /// of `scratch`.
  NetworkShare(Protocol protocol, const std::filesystem::path& scratch, int mounts = 1,
               int size_kib = 0);
  ~NetworkShare();
  NetworkShare(const NetworkShare&) = delete;
  NetworkShare& operator=(const NetworkShare&) = delete;

  /// Why the share is not there, if it is not: what failed, with its output.
  const std::string& trouble() const { return trouble_; }
  /// The study's folder as mount `index` shows it, named "study".
  std::filesystem::path folder(int index = 0) const;
  /// The folder the server serves, on this machine, as the server sees it: through SMB the
  /// study's folder itself, through SFTP the folder that holds it.
  const std::filesystem::path& served() const { return served_; }
  /// The server's name and the share's as a Windows path names them: "127.0.0.1", "study".
  static constexpr const char* kShare = "study";

 private:
  struct Server;
  void start_smb();
  void start_sftp();
  void mount_smb(int index);
  void mount_sftp(int index);
  bool wait_for_folder(int index);

  Protocol protocol_;
  std::filesystem::path scratch_;
  std::filesystem::path served_;
  bool served_mounted_ = false;
  int port_ = 0;
  std::unique_ptr<Server> server_;
  std::vector<std::filesystem::path> mount_points_;
  std::string trouble_;
};

}  // namespace vesk42::testing
