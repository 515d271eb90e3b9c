/*
 * Explains a failed bind by trying it again and reading the system's error. If the address is in
 * use, the holder is traced through /proc: the port gives a socket inode, the inode matches a
 * descriptor link of some process, and that process's executable gives the name. Nothing is
 * cached, so the answer describes the moment of the call, not that of the first failure.
 */
#include "devservice/server/BindFailure.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace devservice {

namespace {

// The listeners bind with SO_REUSEADDR alone; a second bind with the same
// option gives the error the listener got.
int bindError(const std::string& address, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return errno;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    // Only a dotted IPv4 address parses; a host name ends as EINVAL without a bind being tried.
    int error = inet_pton(AF_INET, address.c_str(), &at.sin_addr) == 1 ? 0 : EINVAL;
    // The error is kept before close, which may overwrite errno.
    if (!error && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
        error = errno;
    close(fd);
    return error;
}

// The socket inode of the TCP listener on the port, from the kernel's table.
std::string listenerInode(int port) {
    // This table lists IPv4 sockets only, so a listener on IPv6 is not found.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
            inode;
        auto colon = local.find(':');
        if (colon == std::string::npos || state != "0A") // 0A: listening
            continue;
        // The port is in hexadecimal after the colon: 48BC is 18620. The address before it is not
        // compared, so a listener on another local address counts as well.
        if (std::stoi(local.substr(colon + 1), nullptr, 16) == port)
            return inode;
    }
    return {};
}

// Gives an empty name when the link cannot be read, as for a process that has ended or belongs to
// another user.
std::string programName(int pid) {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : exe.filename().string();
}

} // namespace

int BindFailure::listenerPid(int port) {
    std::string inode = listenerInode(port);
    if (inode.empty() || inode == "0")
        return 0;
    const std::string wanted = "socket:[" + inode + "]";
    // A socket inherited from the parent shows in this process too; the holder is another one.
    const std::string self = std::to_string(getpid());
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only the all-digit entries of /proc are processes, which also makes the name fit for
        // stoi below.
        if (name.find_first_not_of("0123456789") != std::string::npos || name == self)
            continue;
        // With an error code, a descriptor folder that may not be read counts as empty instead of
        // throwing, and the search goes on to the next process.
        std::error_code unreadable;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", unreadable)) {
            std::error_code gone;
            // A descriptor closed in the meantime gives an empty path, which cannot equal the
            // wanted one.
            if (std::filesystem::read_symlink(fd.path(), gone).string() == wanted)
                return std::stoi(name);
        }
    }
    return 0;
}

std::string BindFailure::describe(const std::string& address, int port) {
    std::string line = "cannot bind " + address + ":" + std::to_string(port) + ": ";
    int error = bindError(address, port);
    // The second try can succeed, for example when the port has been freed since; error is then 0
    // and the line gives no system reason.
    if (error != EADDRINUSE)
        return line + (error ? std::strerror(error) : "the listener could not start");
    line += "the address is in use";
    int pid = listenerPid(port);
    // A pid of 0 or a program of another name falls through to the general line, which names no
    // pid.
    if (pid > 0 && programName(pid).starts_with("lyrano"))
        return line + " by another " + programName(pid) + " (pid " + std::to_string(pid) +
               "); stop it, or give this one a profile with other ports";
    return line + " by another program; another stand-in may be running";
}

} // namespace devservice
