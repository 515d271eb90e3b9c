/*
 * Runs nginx with its RTMP module as a child process that relays live streams on a loopback port.
 * start writes the configuration, forks and execs nginx, then polls until the port accepts or the
 * child has ended. m_pid holds the child while there is one to stop and -1 otherwise; the caller
 * of stop that swaps the pid out has to signal and reap it. The paths and the configuration text
 * derive from m_options, so start sets that before using them.
 */
#include "devservice/server/RtmpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace devservice {

namespace {

constexpr double kStartSeconds = 10;
const char* const kMissing =
    "the live-room relay needs nginx and its RTMP module: install the Debian packages "
    "nginx and libnginx-mod-rtmp (scripts/bootstrap does)";

bool portAccepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

// Everything but the three standard streams is closed in the child, so nginx
// holds none of the stand-in's sockets. Only system calls: this runs between
// fork and exec.
void closeInheritedDescriptors(int highest) {
#ifdef SYS_close_range
    // Closes 3 and up in one call; where the kernel lacks it, the loop below closes them one by
    // one up to highest.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
#endif
    for (int fd = 3; fd < highest; ++fd)
        close(fd);
}

} // namespace

RtmpRelay::~RtmpRelay() {
    stop();
}

std::string RtmpRelay::findModule() {
    for (const char* folder :
         {"/usr/lib/nginx/modules", "/usr/share/nginx/modules", "/usr/lib64/nginx/modules"}) {
        std::string path = std::string(folder) + "/ngx_rtmp_module.so";
        if (access(path.c_str(), R_OK) == 0)
            return path;
    }
    return {};
}

std::string RtmpRelay::findNginx() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"})
        if (access(path, X_OK) == 0)
            return path;
    return {};
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed before returning so that the relay can bind the port itself; 0 means none was found.
int RtmpRelay::freePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

std::string RtmpRelay::errorLogPath() const {
    return m_options.folder + "/error.log";
}

std::string RtmpRelay::configText(const std::string& module) const {
    std::ostringstream text;
    // One process that is master and worker at once: nothing to hand over to
    // another user, and one pid to stop (or pause) it by.
    text << "load_module " << module << ";\n"
         << "daemon off;\nmaster_process off;\n"
         << "pid " << m_options.folder << "/nginx.pid;\n"
         << "error_log " << errorLogPath() << " info;\n"
         << "events { worker_connections 256; }\n"
         << "rtmp {\n  server {\n    listen 127.0.0.1:" << m_options.port << ";\n"
         << "    application live {\n      live on;\n      record off;\n"
         << "      on_publish " << m_options.notifyBase << "/publish;\n"
         << "      on_play " << m_options.notifyBase << "/play;\n"
         << "    }\n  }\n}\n";
    return text.str();
}

bool RtmpRelay::start(const Options& options, std::string* error) {
    // An earlier nginx must be gone before its options and pid are overwritten, or nothing here
    // could stop it any more.
    stop();
    m_options = options;
    const std::string nginx = findNginx();
    const std::string module = findModule();
    if (nginx.empty() || module.empty()) {
        *error = kMissing;
        return false;
    }
    std::error_code failed;
    std::filesystem::create_directories(m_options.folder, failed);
    const std::string config = m_options.folder + "/nginx.conf";
    std::ofstream(config) << configText(module);
    // Emptied so that errorLogTail reports this start and not an earlier one.
    std::ofstream(errorLogPath(), std::ios::trunc);

    // Everything the child needs is made before fork: after it only system calls run.
    const std::string prefix = m_options.folder + "/";
    std::vector<std::string> arguments = {nginx, "-p", prefix, "-c", config, "-e", errorLogPath()};
    std::vector<char*> argv;
    // argv points into the strings of arguments, so that vector must not change from here until
    // execv.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // dup2 does not pass close-on-exec on, so the child's copies on 1 and 2 survive the exec while
    // this descriptor does not.
    int log = open(errorLogPath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    int quiet = open("/dev/null", O_RDONLY | O_CLOEXEC);
    rlimit files{};
    // Needed only when close_range fails or does not exist. The cap keeps the closing loop short
    // under a huge or unlimited limit.
    int highest = getrlimit(RLIMIT_NOFILE, &files) == 0
                      ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536))
                      : 1024;
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // The relay ends with the stand-in even when the stand-in is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        if (quiet >= 0)
            dup2(quiet, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        closeInheritedDescriptors(highest);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (log >= 0)
        close(log);
    if (quiet >= 0)
        close(quiet);
    if (child < 0) {
        *error = "cannot start nginx for the live-room relay";
        return false;
    }
    m_pid = child;
    return waitUntilListening(error);
}

bool RtmpRelay::waitUntilListening(std::string* error) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Asked before the port, so that an nginx that ended is reported at once and not after ten
        // seconds. waitpid has reaped it, so the pid is forgotten: it may later belong to another
        // process.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            *error = "nginx of the live-room relay ended at once: " + errorLogTail();
            return false;
        }
        if (portAccepts(m_options.port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    *error = "nginx of the live-room relay does not listen on port " + std::to_string(m_options.port) + ": " +
             errorLogTail();
    stop();
    return false;
}

std::string RtmpRelay::errorLogTail() const {
    std::ifstream file(errorLogPath());
    std::string line;
    std::string last;
    while (std::getline(file, line))
        if (!line.empty())
            last = line;
    return last.empty() ? "(no message)" : last;
}

void RtmpRelay::stop() {
    // A road's control and the service's own end may both stop it: one of them waits for nginx.
    const pid_t pid = m_pid.exchange(-1);
    // -1 must not reach kill, which would take it as every process it may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // A relay a test has paused must run to see the signal.
    kill(pid, SIGCONT);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 5 ms for about five seconds, then kills outright; the blocking waitpid after
    // that leaves no zombie. A waitpid error ends the loop too.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace devservice
