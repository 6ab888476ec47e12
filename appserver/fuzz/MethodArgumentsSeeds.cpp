// appserver_method_arguments_seeds FOLDER: writes the seed corpus of appserver_method_arguments_fuzzer, one
// input per method with the arguments the screens send it over the survey test world, and for each text
// argument of each method one with it one character too long and one with it a mebibyte long.
#include "MethodArgumentsInput.h"

#include "appserver/remote/MethodArguments.h"
#include "appserver/remote/SurveyPackets.h"

#include "toolkit/data/PacketBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace pqv::appserver;
using fuzz::CallWriter;

namespace {

// A value of the survey test world for an argument, by its label; the digits of its alphabet, or "T" for a
// flag, otherwise.
std::string worldValue(const ArgumentShape& shape) {
    static const std::map<std::string_view, std::string> values {
        { "filial", "0001" },
        { "número inicial", "2024000001" },
        { "número final", "2024000009" },
        { "número do orçamento", "2024000002" },
        { "lista de clientes", "C01, C02" },
        { "lista de tipos de serviço", "001,002" },
        { "lista de tipos de evento", "01" },
        { "indicador", "I1" },
        { "código da avaliação", "OT" },
        { "sequência do orçamento", "01" },
        { "indicador reservado", "" },
    };
    if (const auto found = values.find(shape.label); found != values.end())
        return found->second;
    if (!shape.alphabet.empty())
        return std::string(shape.alphabet.substr(0, shape.maxLength));
    return shape.maxLength == 1 ? "T" : "";
}

// The call with every argument as the world gives it, but the argument `longIndex` (when a text) the
// character "1" repeated `longLength` times.
std::string call(std::size_t methodIndex, std::size_t longIndex, std::size_t longLength) {
    const MethodShape& shape = methodShapes()[methodIndex];
    CallWriter writer(methodIndex);
    for (std::size_t k = 0; k < shape.arguments.size(); ++k) {
        const ArgumentShape& argument = shape.arguments[k];
        switch (argument.kind) {
        case ArgumentShape::Kind::Text:
            if (k == longIndex)
                writer.repeated('1', longLength);
            else
                writer.text(worldValue(argument));
            break;
        case ArgumentShape::Kind::Day:
            writer.day(k == 1 ? 45000.0 : 45700.5);
            break;
        case ArgumentShape::Kind::Packet:
            writer.packet(pqv::data::PacketBuilder(SurveyPackets::surveySheetFields()).finish().encode());
            break;
        }
    }
    return writer.input();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: appserver_method_arguments_seeds PASTA\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int written = 0;
    const auto write = [&](const std::string& name, const std::string& input) {
        std::ofstream(folder / name, std::ios::binary) << input;
        ++written;
    };
    const auto& shapes = methodShapes();
    for (std::size_t m = 0; m < shapes.size(); ++m) {
        const std::string name(shapes[m].name);
        write(name, call(m, shapes[m].arguments.size(), 0));
        for (std::size_t k = 0; k < shapes[m].arguments.size(); ++k)
            if (shapes[m].arguments[k].kind == ArgumentShape::Kind::Text) {
                write(name + "-longer-" + std::to_string(k + 1),
                      call(m, k, shapes[m].arguments[k].maxLength + 1));
                write(name + "-mebibyte-" + std::to_string(k + 1), call(m, k, 1024 * 1024));
            }
    }
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return 0;
}
