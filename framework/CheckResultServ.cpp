#include "framework/CheckResultServ.h"

#include "framework/ServerResultError.h"

namespace pqv::framework {

namespace {

[[noreturn]] void malformed() {
    throw ServerResultError("Resposta do servidor em formato inválido: esperava [sucesso, mensagem, valor].");
}

} // namespace

rpc::Variant CheckResultServ(const rpc::Variant& result, bool raiseOnFailure, int /*helpContext*/) {
    using Kind = rpc::Variant::Kind;
    if (result.kind() != Kind::Array)
        malformed();
    const rpc::VariantArray& columns = result.toArray();
    if (columns.size() != 3 || columns[0].kind() != Kind::Boolean ||
        (columns[1].kind() != Kind::Text && !columns[1].isNull()))
        malformed();

    if (columns[0].toBool())
        return columns[2];
    if (!raiseOnFailure)
        return rpc::Variant();
    std::string message = columns[1].isNull() ? std::string() : columns[1].toText();
    if (message.empty())
        message = "O servidor informou uma falha sem dizer o motivo.";
    throw ServerResultError(message);
}

} // namespace pqv::framework
