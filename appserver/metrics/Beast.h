#pragma once

// Boost.Beast over Boost.Asio, with the one warning Asio's scheduler code gives under our flags silenced for
// its lines only (as rpc/detail/Asio.h does for standalone asio).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#endif
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
