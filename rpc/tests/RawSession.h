#pragma once

#include "RawConnection.h"
#include "TestServer.h"

#include "rpc/Message.h"

#include <gtest/gtest.h>

#include <string>

inline pqv::rpc::Variant sessionStartOf(const std::string& objectName = TestServer::ObjectName) {
    return pqv::rpc::Message::sessionStart(objectName, TestServer::GoodOperator, TestServer::GoodSecret)
        .toVariant();
}

// Starts a session on a raw connection and checks that it was accepted.
inline void startRawSession(RawConnection& raw) {
    raw.sendMessage(sessionStartOf());
    const auto answer = raw.readMessage();
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(*answer, pqv::rpc::Variant(pqv::rpc::VariantArray { 3, pqv::rpc::Variant() }));
}

// The frame of exactly these bytes.
inline std::string frameOf(const std::string& body) {
    const auto size = body.size();
    return std::string { static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                         static_cast<char>(size >> 8), static_cast<char>(size) } +
           body;
}
