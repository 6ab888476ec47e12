/*
 * Runs the server process from its arguments to its exit code. Help and backup finish early
 * without building a server; otherwise the program is initialized, started, and stopped when a
 * signal arrives. An exception on any of these paths becomes one log note and exit code 1.
 */
#include "appserver/program/ServerProgram.h"
#include "appserver/program/StoreBackup.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>

int main(int argc, char** argv) {
    using namespace pqv::appserver;
    CallLog log;
    try {
        const ServerOptions options = ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
        log.setFormat(options.logFormat);
        if (options.help) {
            std::fputs(ServerOptions::usage().c_str(), stdout);
            return 0;
        }
        if (!options.backupFile.empty()) {
            std::fputs(StoreBackup::run(options).c_str(), stdout);
            return 0;
        }
        // The server's threads must not take the stop signals; this thread waits for them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // Threads inherit this mask, so it must be set before the program object can create any. A
        // stop signal during initialization stays pending until sigwait takes it.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        // Writing to a connection the peer has closed then fails with an error instead of ending
        // the process.
        std::signal(SIGPIPE, SIG_IGN);

        ServerProgram program(options, log);
        program.initialize();
        if (options.initOnly)
            return 0;
        program.start();
        int received = 0;
        sigwait(&stopSignals, &received);
        program.stop();
        return 0;
    } catch (const std::exception& error) {
        log.note(std::string("pqv31400-server: ") + error.what());
        return 1;
    }
}
