#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace kerno {

// The one thread a client's connections run on: every socket handler of the client runs here, one
// at a time, so a client's state needs no lock of its own. Stopped and joined on destruction.
class NetworkThread {
public:
    NetworkThread() : work(boost::asio::make_work_guard(io)), thread([this] { io.run(); }) {}
    ~NetworkThread() { Stop(); }
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    boost::asio::io_context& Context() { return io; }
    // Ends the thread; handlers not run yet are dropped with the context. Called once the owner
    // is going away, before it releases what the handlers use.
    void Stop() {
        if (!thread.joinable()) return;
        work.reset();
        io.stop();
        thread.join();
    }

private:
    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
    std::thread thread;
};

} // namespace kerno
