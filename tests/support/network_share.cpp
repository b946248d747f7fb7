// Serving and mounting a share for the tests: the server's configuration written into the
// scratch folder, the server waited for by what it writes once it listens, each mount waited for
// until its folder can be listed, and everything taken down in the reverse order.
#include "support/network_share.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <dirent.h>
#include <initializer_list>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "support/child_process.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace fs = std::filesystem;

// Runs a real file server on the loopback address and mounts its share through FUSE, mostly by way
// of shell commands. The constructor makes the folder to serve, takes a free port, writes the
// server's configuration and starts it, then makes the mounts one after another, each awaited
// until its folder opens. A command or a wait that fails puts its reason in trouble_, and the
// steps after it are left out, so a caller reads trouble() before using a folder. The port must be
// chosen before the server starts, and the SFTP mounts use the keys made at that start. The
// destructor undoes it all backwards.
struct NetworkShare::Server {
  std::unique_ptr<ChildProcess> process;
  fs::path log;  ///< where it says that it listens, where that is a file
};

namespace {

using Clock = std::chrono::steady_clock;

/// A shell line run to its end in `dir`: its status, and all it wrote.
struct Ran {
  int status;
  std::string output;
};

// The input is written and closed before the wait, so a command that reads its standard input
// meets the end of it instead of waiting for more. In the result all of the standard output comes
// before all of the standard error, whatever order they were written in.
Ran shell(const std::string& line, const fs::path& dir, std::string_view input = {}) {
  ChildProcess sh({"/bin/sh", "-c", line}, dir);
  sh.write(input);
  sh.close_input();
  const int status = sh.wait();
  return {status, sh.out() + sh.err()};
}

// The shell's own lookup takes a bare name or a full path, so "/usr/sbin/sshd" is tested as that
// very file. The name goes into the line unquoted and must be a single plain word.
bool on_path(const std::string& program) {
  return shell("command -v " + program + " >/dev/null", fs::temp_directory_path()).status == 0;
}

/// Lines of a server's configuration: each setting's name, `between`, its value.
using Setting = std::pair<std::string_view, std::string>;
// Each line ends in a line feed, so blocks can be joined as they are: {"Port", "4022"} with " "
// between gives "Port 4022" and a line feed.
std::string settings(std::initializer_list<Setting> lines, std::string_view between) {
  std::string text;
  for (const auto& [name, value] : lines) {
    text.append(name).append(between).append(value).append("\n");
  }
  return text;
}

/// A port on the loopback address that no program listens on now.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket calls' own type
  auto* const generic = reinterpret_cast<sockaddr*>(&address);
  // The address still holds port 0, which asks the kernel to pick a free port at the bind;
  // getsockname then writes the chosen one back, in network byte order. If any of the three calls
  // fails, the result stays 0.
  if (fd >= 0 && ::bind(fd, generic, size) == 0 && ::getsockname(fd, generic, &size) == 0) {
    port = ntohs(address.sin_port);
  }
  // The socket has to be closed here, or the server could not bind the same port.
  if (fd >= 0) {
    ::close(fd);
  }
  return port;
}

/// Waits until `file` holds `text`, as a server writes its log: false if it never does.
bool wait_for_text(const fs::path& file, std::string_view text) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    // The server may not have made the file yet, so its absence only means another round. The
    // whole file is read each time, so a text that arrives in two writes is still found.
    if (fs::exists(file) && read_file(file).find(text) != std::string::npos) {
      return true;
    }
    ::poll(nullptr, 0, 20);
  }
  return false;
}

// Single quotes keep spaces and dollar signs from the shell; the path itself must hold no single
// quote, which would end the quoting early.
std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

}  // namespace

std::string name_of(Protocol protocol) {
  return protocol == Protocol::smb ? "smb" : "sftp";
}

// GoogleTest finds this function by its argument's namespace and uses it to show a protocol by
// name in its messages.
void PrintTo(Protocol protocol, std::ostream* os) {
  *os << name_of(protocol);
}

// Reports only the first thing lacking, in the order root, programs, folder; an empty string means
// that the share can be tried.
std::string missing_for(Protocol protocol) {
  if (::geteuid() != 0) {
    return "root, to serve a share and mount it";
  }
  // sshd is named by its full path because it insists on being started by one, and its folder is
  // often missing from PATH.
  const std::vector<std::string> programs =
      protocol == Protocol::smb
          ? std::vector<std::string>{"smbd", "pdbedit", "smbnetfs", "fusermount"}
          : std::vector<std::string>{"/usr/sbin/sshd", "ssh-keygen", "sshfs", "fusermount"};
  for (const std::string& program : programs) {
    if (!on_path(program)) {
      return program + (protocol == Protocol::smb ? " (Debian: samba, smbnetfs)"
                                                  : " (Debian: openssh-server, sshfs)");
    }
  }
  // OpenSSH's server keeps this folder for itself, as its package's start makes it.
  if (protocol == Protocol::sftp && !fs::is_directory("/run/sshd")) {
    return "the folder /run/sshd, which sshd needs (mkdir -p /run/sshd)";
  }
  return {};
}

// server_ is made before any step can fail, since the destructor looks into it even after an early
// return; its process stays null until a server is started.
NetworkShare::NetworkShare(Protocol protocol, const fs::path& scratch, int mounts, int size_kib)
    : protocol_(protocol),
      scratch_(scratch),
      served_(scratch / "served"),
      server_(std::make_unique<Server>()) {
  fs::create_directories(served_);
  if (size_kib > 0) {
    const Ran made =
        shell("mount -t tmpfs -o size=" + std::to_string(size_kib) + "k tmpfs " + quoted(served_),
              scratch_);
    if (made.status != 0) {
      trouble_ = "a small folder to serve: " + made.output;
      return;
    }
    // Set only once the tmpfs is there, so the destructor never unmounts a plain folder.
    served_mounted_ = true;
  }
  if (protocol_ == Protocol::sftp) {
    // An SFTP mount shows the served folder itself, so the study's folder must exist inside it. It
    // is made after the tmpfs is mounted, which would hide one made before.
    fs::create_directories(served_ / kShare);
  }
  port_ = free_port();
  if (protocol_ == Protocol::smb) {
    start_smb();
  } else {
    start_sftp();
  }
  // The condition also covers a server that did not start: trouble_ is then set already and no
  // mount is tried.
  for (int index = 0; index < mounts && trouble_.empty(); ++index) {
    // The mount point is recorded before the mount is tried: the mount functions take the last one
    // in the list, and the destructor then also clears up after a mount that came up but never
    // showed its folder.
    mount_points_.push_back(scratch_ / ("mount" + std::to_string(index)));
    fs::create_directories(mount_points_.back());
    if (protocol_ == Protocol::smb) {
      mount_smb(index);
    } else {
      mount_sftp(index);
    }
    if (trouble_.empty() && !wait_for_folder(index)) {
      trouble_ = "the share through mount " + std::to_string(index) + " never showed its folder";
    }
  }
}

NetworkShare::~NetworkShare() {
  for (const fs::path& mount : mount_points_) {
    // A mount still in use refuses the first command, and the lazy unmount then detaches it
    // anyway. The status is ignored, as a point that was never mounted makes both fail harmlessly.
    shell("fusermount -u " + quoted(mount) + " 2>/dev/null || umount -l " + quoted(mount),
          scratch_);
  }
  if (server_->process && !server_->process->has_ended()) {
    ::kill(server_->process->pid(), SIGTERM);
    // The wait lets the server end and drop its open files first; a tmpfs with files open in it
    // refuses to be unmounted.
    server_->process->wait();
  }
  if (served_mounted_) {
    shell("umount " + quoted(served_), scratch_);
  }
}

fs::path NetworkShare::folder(int index) const {
  const fs::path& mount = mount_points_.at(static_cast<std::size_t>(index));
  // Through SMB the share is the study's folder; through SFTP, a folder of that name in the
  // folder served.
  return protocol_ == Protocol::smb ? mount / ("127.0.0.1:" + std::to_string(port_)) / kShare
                                    : mount / kShare;
}

bool NetworkShare::wait_for_folder(int index) {
  const auto deadline = Clock::now() + kPatience;
  const std::string folder_path = folder(index).string();
  while (Clock::now() < deadline) {
    if (DIR* dir = ::opendir(folder_path.c_str())) {
      ::closedir(dir);
      return true;
    }
    ::poll(nullptr, 0, 20);
  }
  return false;
}

void NetworkShare::start_smb() {
  const fs::path dir = scratch_ / "smb";
  // Samba's working folders are all set inside the scratch folder, apart from those of a Samba
  // installed on the machine.
  for (const char* part : {"run", "lock", "state", "cache", "private"}) {
    fs::create_directories(dir / part);
  }
  const fs::path conf = dir / "smb.conf";
  server_->log = dir / "log.smbd";
  const auto in = [&](std::string_view part) { return (dir / part).string(); };
  write_file(conf, "[global]\n" +
                       settings({{"workgroup", "VESKTEST"},
                                 {"server role", "standalone server"},
                                 {"interfaces", "127.0.0.1"},
                                 {"bind interfaces only", "yes"},
                                 {"smb ports", std::to_string(port_)},
                                 {"disable netbios", "yes"},
                                 {"server min protocol", "SMB2"},
                                 {"pid directory", in("run")},
                                 {"lock directory", in("lock")},
                                 {"state directory", in("state")},
                                 {"cache directory", in("cache")},
                                 {"private dir", in("private")},
                                 {"ncalrpc dir", in("run/ncalrpc")},
                                 {"passdb backend", "tdbsam:" + in("private/passdb.tdb")},
                                 {"log file", server_->log.string()},
                                 {"load printers", "no"},
                                 {"printing", "bsd"},
                                 {"printcap name", in("printcap")},
                                 {"disable spoolss", "yes"}},
                                " = ") +
                       "[" + std::string(kShare) + "]\n" +
                       // smbnetfs answers no oplock break: with two of its mounts, a rename through
                       // one waits on the server for the other's answer, which never comes.
                       settings({{"path", served_.string()},
                                 {"read only", "no"},
                                 {"oplocks", "no"},
                                 {"level2 oplocks", "no"},
                                 {"smb2 leases", "no"}},
                                " = "));
  // pdbedit reads the new password twice from its input. The user must exist before a mount logs
  // in, and the password must match the one that mount_smb writes.
  const Ran user = shell("pdbedit -s " + quoted(conf) + " -a -u root -t", dir, "secret\nsecret\n");
  if (user.status != 0) {
    trouble_ = "Samba's user: " + user.output;
    return;
  }
  // Its standard input stays open: smbd in the foreground ends at the end of its input.
  server_->process = std::make_unique<ChildProcess>(
      std::vector<std::string>{"smbd", "-F", "-d", "3", "-s", conf.string()}, dir);
  if (!wait_for_text(server_->log, "waiting for connections")) {
    // A server that ended early may have left no log, so its absence is allowed for here.
    trouble_ = "smbd never listened: " + (fs::exists(server_->log) ? read_file(server_->log) : "");
  }
}

// Each mount gets a home folder and configuration of its own, numbered by index, while the place
// to mount is the last point recorded; call it right after adding that point.
void NetworkShare::mount_smb(int index) {
  const fs::path home = scratch_ / ("smbclient" + std::to_string(index));
  fs::create_directories(home / ".smb");
  const std::string server = "127.0.0.1:" + std::to_string(port_);
  write_file(home / ".smb" / "smb.conf", "[global]\n  client min protocol = SMB2\n");
  write_file(home / ".smb" / "smbnetfs.conf",
             "auth \"root\" \"secret\"\n"
             "host \"" +
                 server +
                 "\" visible=true\n"
                 "smb_query_browsers \"false\"\n");
  // The file holds the password, so only its owner may read it.
  fs::permissions(home / ".smb" / "smbnetfs.conf", fs::perms::owner_read | fs::perms::owner_write);
  const Ran mounted = shell("HOME=" + quoted(home) + " smbnetfs " + quoted(mount_points_.back()) +
                                " -o config=" + quoted(home / ".smb" / "smbnetfs.conf"),
                            scratch_);
  if (mounted.status != 0) {
    trouble_ = "smbnetfs: " + mounted.output;
  }
}

void NetworkShare::start_sftp() {
  const fs::path dir = scratch_ / "sftp";
  fs::create_directories(dir);
  // The keys have no passphrase, so nothing stops to ask for one. The client's public key becomes
  // the whole list of keys let in, and the chain ends at the first command that fails.
  const Ran keys = shell(
      "ssh-keygen -q -t ed25519 -N '' -f host_key && "
      "ssh-keygen -q -t ed25519 -N '' -f client_key && "
      "cp client_key.pub authorized_keys",
      dir);
  if (keys.status != 0) {
    trouble_ = "the keys: " + keys.output;
    return;
  }
  const fs::path conf = dir / "sshd_config";
  // The mounts log in as root by key alone, which "prohibit-password" still allows. StrictModes is
  // off so that the permissions of the folders above the key list do not matter.
  write_file(conf, settings({{"Port", std::to_string(port_)},
                             {"ListenAddress", "127.0.0.1"},
                             {"HostKey", (dir / "host_key").string()},
                             {"PidFile", (dir / "sshd.pid").string()},
                             {"AuthorizedKeysFile", (dir / "authorized_keys").string()},
                             {"PasswordAuthentication", "no"},
                             {"KbdInteractiveAuthentication", "no"},
                             {"PubkeyAuthentication", "yes"},
                             {"PermitRootLogin", "prohibit-password"},
                             {"UsePAM", "no"},
                             {"StrictModes", "no"},
                             {"Subsystem", "sftp internal-sftp"}},
                            " "));
  server_->log = dir / "sshd.log";
  // With -D sshd stays in the foreground, so the child's process id is the server's own and the
  // destructor's signal reaches it.
  server_->process = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/sbin/sshd", "-D", "-E", server_->log.string(), "-f",
                               conf.string()},
      dir);
  server_->process->close_input();
  if (!wait_for_text(server_->log, "Server listening on")) {
    trouble_ = "sshd never listened: " + (fs::exists(server_->log) ? read_file(server_->log) : "");
  }
}

void NetworkShare::mount_sftp(int index) {
  const fs::path dir = scratch_ / "sftp";
  // BatchMode makes ssh fail rather than ask a question nobody would answer. The new host key is
  // accepted unasked and noted in a file of this mount's own, not the user's. Commas separate the
  // options, so the paths among them must hold none.
  const Ran mounted = shell(
      "sshfs -o IdentityFile=" + quoted(dir / "client_key") + ",port=" + std::to_string(port_) +
          ",StrictHostKeyChecking=no,BatchMode=yes,UserKnownHostsFile=" +
          quoted(dir / ("known_hosts" + std::to_string(index))) +
          " root@127.0.0.1:" + quoted(served_) + " " + quoted(mount_points_.back()),
      dir);
  if (mounted.status != 0) {
    trouble_ = "sshfs: " + mounted.output;
  }
}

}  // namespace vesk42::testing
