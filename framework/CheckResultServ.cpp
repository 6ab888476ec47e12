/*
 * Unpacks the server's three-column answer: both overloads let checkColumns judge the form and the
 * success flag, then hand out the third column, one by copy and one by move. The value's own kind
 * is not checked, so with raiseOnFailure false a null return can mean a failure or a successful
 * null value.
 */
#include "framework/CheckResultServ.h"

#include "framework/ServerResultError.h"

namespace pqv::framework {

namespace {

[[noreturn]] void malformed() {
    throw ServerResultError("Resposta do servidor em formato inválido: esperava [sucesso, mensagem, valor].");
}

// The columns of a well-formed result; raises on a reported failure when asked to. True on success.
bool checkColumns(const rpc::Variant& result, bool raiseOnFailure) {
    using Kind = rpc::Variant::Kind;
    if (result.kind() != Kind::Array)
        malformed();
    const rpc::VariantArray& columns = result.toArray();
    // The count is tested first, so the indexes after it exist. A null message is accepted:
    // [false, null, 0] is well formed and raises the stock text below.
    if (columns.size() != 3 || columns[0].kind() != Kind::Boolean ||
        (columns[1].kind() != Kind::Text && !columns[1].isNull()))
        malformed();
    if (columns[0].toBool())
        return true;
    if (!raiseOnFailure)
        return false;
    std::string message = columns[1].isNull() ? std::string() : columns[1].toText();
    if (message.empty())
        message = "O servidor informou uma falha sem dizer o motivo.";
    throw ServerResultError(message);
}

} // namespace

rpc::Variant CheckResultServ(const rpc::Variant& result, bool raiseOnFailure, int /*helpContext*/) {
    return checkColumns(result, raiseOnFailure) ? result.toArray()[2] : rpc::Variant();
}

rpc::Variant CheckResultServ(rpc::Variant&& result, bool raiseOnFailure, int /*helpContext*/) {
    return checkColumns(result, raiseOnFailure) ? std::move(result.toArray()[2]) : rpc::Variant();
}

} // namespace pqv::framework
