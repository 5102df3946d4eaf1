// A PostgreSQL server for tests: a fresh cluster made with initdb in a temporary folder, started on
// a free loopback port (its socket in the same folder), stopped and removed when the object goes.
// PostgreSQL will not run as root, so as root the folder and the server belong to the "postgres"
// user that Debian's package makes. Each test takes a database of its own (NewDatabase).
#pragma once

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>


namespace AccountsTest {

// A port nobody listens on now (the kernel's choice, released at once for the server to take).
inline uint16_t FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("no free port");
    return ntohs(a.sin_port);
}

class PostgresServer {
public:
    // Whether the programs are there (the tests skip otherwise).
    static bool Available() { return !std::string(POSTGRES_BIN_DIR).empty(); }

    PostgresServer() {
        char pattern[] = "/tmp/quillo-pg-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        _folder = pattern;
        _data = _folder + "/data";
        if (::getuid() == 0) {
            passwd* pw = ::getpwnam("postgres");
            if (!pw) throw std::runtime_error("running as root needs the postgres user");
            _uid = pw->pw_uid;
            _gid = pw->pw_gid;
            if (::chown(_folder.c_str(), _uid, _gid) != 0) throw std::runtime_error("cannot hand the folder over");
        }
        Run({Bin("initdb"), "-D", _data, "-U", "quillo", "--auth=trust", "-E", "UTF8", "--no-sync", "--no-instructions"}, true);
        _port = FreeLoopbackPort();
        _pid = Run({Bin("postgres"), "-D", _data, "-p", std::to_string(_port), "-k", _folder, "-c", "listen_addresses=127.0.0.1",
                    "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off", "-c", "max_connections=60"},
                   false);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Answers()) {
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("PostgreSQL did not start: " + Log());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~PostgresServer() {
        if (_pid > 0) {
            ::kill(_pid, SIGQUIT);  // immediate shutdown: the data is thrown away anyway
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    std::string Url(const std::string& database = "postgres") const {
        return "postgresql://quillo@127.0.0.1:" + std::to_string(_port) + "/" + database;
    }
    // A new empty database; gives its address.
    std::string NewDatabase() {
        std::string name = "t" + std::to_string(++_databases);
        PGconn* c = PQconnectdb(Url().c_str());
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string why = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + why);
        return Url(name);
    }
    std::string Log() const {
        std::ifstream in(_folder + "/log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static std::string Bin(const char* name) { return std::string(POSTGRES_BIN_DIR) + "/" + name; }

    bool Answers() const {
        PGconn* c = PQconnectdb(Url().c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        PQfinish(c);
        return ok;
    }

    // Starts a program as the server's user, its output in the folder's log; waits for it when asked.
    pid_t Run(std::vector<std::string> args, bool wait) {
        std::string log = _folder + "/log";
        pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            if (_uid && (::setgid(_gid) != 0 || ::setuid(_uid) != 0)) ::_exit(126);
            FILE* out = std::freopen(log.c_str(), "a", stderr);
            if (out) ::dup2(::fileno(stderr), STDOUT_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (!wait) return pid;
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed: " + Log());
        return 0;
    }

    std::string _folder, _data;
    uid_t _uid = 0;
    gid_t _gid = 0;
    uint16_t _port = 0;
    pid_t _pid = 0;
    int _databases = 0;
};

}  // namespace AccountsTest
