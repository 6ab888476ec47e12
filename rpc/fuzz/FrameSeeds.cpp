// Writes the seed corpus of the frame fuzzer: the frames a client and a server exchange, made with the
// library's own messages and packets (a session, calls with text, date-time and data packet arguments, and
// their answers), one conversation or one frame per file. Usage: rpc_frame_seeds FOLDER
#include "rpc/DateTime.h"
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/MethodResult.h"
#include "rpc/PacketVariant.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/PacketBuilder.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>

using namespace pqv;
using namespace pqv::rpc;

namespace {

// A survey-like sheet of two rows and the delta of answering one of them in a data set.
data::Packet sheet() {
    data::PacketBuilder builder({ { "CDINSPECAO", data::FieldType::Text, 10 },
                                  { "CDRESPINSPEC", data::FieldType::Text, 5 },
                                  { "VRINIFAIXRES", data::FieldType::Float, 0 },
                                  { "TXRESPINSAUD", data::FieldType::Text, 200 } });
    builder.appendRow(
        { data::Value("I1"), data::Value("BO"), data::Value(1.5), data::Value("Ótimo serviço") });
    builder.appendRow({ data::Value("I2"), data::Value(), data::Value(0.0), data::Value("") });
    return builder.finish();
}

data::Packet delta() {
    data::DataSet set("cdsPesqSatisf");
    set.setData(sheet());
    set.locate("CDINSPECAO", data::Value("I2"));
    set.edit();
    set.fieldByName("CDRESPINSPEC").setAsString("SI");
    set.post();
    set.first();
    set.deleteRecord();
    return set.delta();
}

std::string frames(std::initializer_list<Message> messages) {
    std::string bytes;
    for (const Message& message : messages)
        bytes += Frame::encode(message.toVariant(), FrameLimits {});
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Uso: rpc_frame_seeds PASTA\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    const Message start = Message::sessionStart("pqv31400.rdmPesqSatisf", "ANA", "c2VncmVkbyBkYSBzZXNzw6Nv");
    const Message getOrca = Message::call(1, "GetOrca",
                                          { "0001", DateTime { 45292.0 }, DateTime { 45657.75 }, "F", "", "",
                                            "T", "C01, C02", "F", "", "T", "", "T", "12", "" });
    const Message save = Message::call(2, "SetPesqSatisf", { PacketVariant::fromPacket(delta()) });
    write("client-conversation", frames({ start, getOrca, save }));
    write("session-start", frames({ start }));
    write("call-with-dates", frames({ getOrca }));
    write("call-with-delta", frames({ save }));
    write("call-with-integers",
          frames({ Message::call(3, "Soma", { -1, 0, 127, 65536, 4294967296LL, 1.0e300, true }) }));
    write(
        "server-conversation",
        frames(
            { Message::sessionAccepted(),
              Message::answer(1, MethodResult::success(VariantArray { PacketVariant::fromPacket(sheet()) })),
              Message::answer(2, MethodResult::failure("A pesquisa está fechada e não pode ser alterada.")),
              Message::failedAnswer(3, "Método desconhecido: Soma."),
              Message::closing("O servidor está parando.") }));
    write("session-refused", frames({ Message::sessionRefused("Operador ou segredo da sessão inválido.") }));
    return 0;
}
