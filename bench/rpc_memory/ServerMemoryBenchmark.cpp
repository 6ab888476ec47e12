// The server's peak resident memory while 16 connections send hostile frames, each run in a server process
// of its own (so that the peak is that run's alone), in alternation with the reference run: the same
// server, the same 16 connections, frames of the same size that are well formed.
//
//   before the session: each connection sends, without starting a session, a frame announcing 64 MiB (an
//                       array of 1,020 arrays of 65,535 nils, 64 MB in all), as far as the server takes it;
//                       reference: 16 connections that start their session and make one small call.
//   after the session:  each connection starts its session and sends a 4 MiB call of nils (64 arrays of
//                       65,535); reference: the same connections sending a 4 MiB call of one packet.
//
// Prints one line per figure, median of the rounds with the highest beside it:
//   <figure>: <value> <unit> vs <reference>: <value> <unit> = <ratio>
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/Server.h"
#include "rpc/detail/Asio.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace pqv::rpc;
using namespace std::string_literals;

namespace {

constexpr const char* ObjectName = "bench.rdmMemoria";
// PQV_BENCH_CONNECTIONS sets another number, for measuring a server that holds much more per connection.
int connections() {
    const char* text = std::getenv("PQV_BENCH_CONNECTIONS");
    return text ? std::max(1, std::atoi(text)) : 16;
}
constexpr int Rounds = 5;

struct ServerChild {
    pid_t pid { -1 };
    std::uint16_t port { 0 };
};

// Serves until killed, after writing its port to `portPipe`.
[[noreturn]] void serve(int portPipe) {
    ServerSettings settings;
    settings.objectName = ObjectName;
    settings.threads = 4;
    MethodRegistry methods;
    methods.add("Echo",
                [](const Session&, const VariantArray& arguments) { return Variant(arguments.size()); });
    Server server(settings, methods);
    server.onAuthenticate = [](const std::string&, const std::string&) {
        return SessionVerdict::accept();
    };
    server.start();
    const std::uint16_t port = server.port();
    if (write(portPipe, &port, sizeof port) != sizeof port) {
        std::_Exit(1);
    }
    close(portPipe);
    for (;;) {
        pause();
    }
}

// A server in a fresh process (this program run again), so that its memory holds nothing of this one's.
ServerChild startServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        const std::string descriptor = std::to_string(pipeEnds[1]);
        execl("/proc/self/exe", "bench_rpc_memory", "--serve", descriptor.c_str(),
              static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(pipeEnds[1]);
    ServerChild child { pid, 0 };
    if (read(pipeEnds[0], &child.port, sizeof child.port) != sizeof child.port) {
        std::fprintf(stderr, "the server process did not start\n");
        std::exit(1);
    }
    close(pipeEnds[0]);
    return child;
}

// The peak resident memory of a process, in MiB.
double peakMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void stopServer(const ServerChild& child) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

std::string header(std::size_t size) {
    return { static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
             static_cast<char>(size) };
}

// A call of Echo whose one argument is `arrays` arrays of 65,535 nils.
std::string nilCall(std::size_t arrays) {
    std::string body = "\x94\x00\x01\xa4"
                       "Echo\x91\xdc"s +
                       static_cast<char>(arrays >> 8) + static_cast<char>(arrays & 0xFF);
    const std::string inner = "\xdc\xff\xff"s + std::string(65535, '\xc0');
    for (std::size_t k = 0; k < arrays; ++k) {
        body += inner;
    }
    return header(body.size()) + body;
}

// A call of Echo whose one argument is a packet of the given size.
std::string packetCall(std::size_t size) {
    return Frame::encode(Message::call(1, "Echo", { EncodedPacket { std::string(size, 'p') } }).toVariant(),
                         FrameLimits {});
}

const std::string& sessionStart() {
    static const std::string frame =
        Frame::encode(Message::sessionStart(ObjectName, "0042", "certa").toVariant(), FrameLimits {});
    return frame;
}

// Sends all of `bytes`, or as much as the peer takes before it closes or the time runs out.
void sendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t result = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(result);
    }
}

// One connection: optionally starts its session, sends `bytes` and waits for the server's first word after
// them (an answer, or the notice it closes with). Gives up after ten seconds either way.
void exchange(std::uint16_t port, bool startSession, const std::string& bytes) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    const int descriptor = socket.native_handle();
    timeval timeout { 10, 0 };
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::vector<char> answer(64 * 1024);
    if (startSession) {
        sendAll(descriptor, sessionStart());
        (void)::recv(descriptor, answer.data(), answer.size(), 0);
    }
    sendAll(descriptor, bytes);
    (void)::recv(descriptor, answer.data(), answer.size(), 0);
}

// The server's peak while every connection runs `exchange` at once.
double peakDuring(bool startSession, const std::string& bytes) {
    const ServerChild server = startServer();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections(); ++c) {
        clients.emplace_back([&] { exchange(server.port, startSession, bytes); });
    }
    for (auto& client : clients) {
        client.join();
    }
    const double peak = peakMiB(server.pid);
    stopServer(server);
    return peak;
}

struct Figures {
    std::vector<double> values;
    double median() {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    double highest() { return *std::max_element(values.begin(), values.end()); }
};

void print(const char* figure, Figures measured, const char* referenceName, Figures reference) {
    const double value = measured.median();
    const double base = reference.median();
    std::printf("%s: %.1f MiB (highest %.1f) vs %s: %.1f MiB (highest %.1f) = %.2f\n", figure, value,
                measured.highest(), referenceName, base, reference.highest(), value / base);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--serve") {
        serve(std::atoi(argv[2]));
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::string hostileBeforeSession = "\xdc\x03\xfc"s;
    for (int k = 0; k < 1020; ++k) {
        hostileBeforeSession += "\xdc\xff\xff"s + std::string(65535, '\xc0');
    }
    hostileBeforeSession = header(hostileBeforeSession.size()) + hostileBeforeSession;
    const std::string hostileAfterSession = nilCall(64);
    const std::string wellFormedAfterSession = packetCall(hostileAfterSession.size() - 20);
    Figures before, small, after, wellFormed;
    for (int round = 0; round < Rounds; ++round) {
        small.values.push_back(peakDuring(true, packetCall(16)));
        before.values.push_back(peakDuring(false, hostileBeforeSession));
        wellFormed.values.push_back(peakDuring(true, wellFormedAfterSession));
        after.values.push_back(peakDuring(true, hostileAfterSession));
    }
    std::printf("%d connections\n", connections());
    print("server peak RSS, connections sending a 64 MiB frame of nils before their session", before,
          "connections making a small call", small);
    print("server peak RSS, connections sending a 4 MiB call of nils after their session", after,
          "connections sending a 4 MiB call of one packet", wellFormed);
    return 0;
}
