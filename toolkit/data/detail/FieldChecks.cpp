/*
 * Checks field definitions and texts before they go into a data set or packet, and words the
 * errors for the reader. Names compare with ASCII letters folded to upper case, both in sameName
 * and in the search for repeated names. Texts are judged through Windows1252: textProblem returns
 * the complaint for its caller to complete, while checkTypedText raises a full sentence and leaves
 * the length alone.
 */
#include "toolkit/data/detail/FieldChecks.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/Windows1252.h"

#include <cstdio>
#include <unordered_set>

namespace pqv::data::detail {

// Bytes outside ASCII must match exactly: "Ação" equals "AçãO" but not "AÇÃO". Folding keeps the
// length, so differing sizes settle it at once.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// A field name as names compare (ASCII letters in either case are the same).
std::string nameKey(std::string_view name) {
    // Must fold just as sameName does, or names it calls equal would pass as distinct in
    // checkFieldDefs.
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return key;
}

} // namespace

void checkFieldDefs(const std::vector<FieldDef>& fields, const std::string& where) {
    // A packet from outside may declare many fields: repeated names are found in one pass.
    std::unordered_set<std::string> names;
    names.reserve(fields.size());
    for (const FieldDef& field : fields) {
        if (field.name.empty())
            throw DataSetError("Campo sem nome em " + where + ".");
        // Compared as a number because a type read from outside may be no enumerator at all. The
        // range relies on Text being the first type and DateTime the last.
        const auto type = static_cast<int>(field.type);
        if (type < static_cast<int>(FieldType::Text) || type > static_cast<int>(FieldType::DateTime))
            throw DataSetError("Campo '" + field.name + "' com tipo desconhecido em " + where + ".");
        if (isTextType(field.type) && field.size < 1)
            throw DataSetError("Campo de texto '" + field.name + "' sem tamanho em " + where + ".");
        if (field.size < 0)
            throw DataSetError("Campo '" + field.name + "' com tamanho negativo em " + where + ".");
        // "Codigo" and "CODIGO" share the key "CODIGO", so the second insert fails.
        if (!names.insert(nameKey(field.name)).second)
            throw DataSetError("Campo '" + field.name + "' repetido em " + where + ".");
    }
}

// The answer starts with a space and a verb, to be put after the field's description.
std::optional<std::string> textProblem(std::string_view text, int size) {
    const Windows1252::Scan scan = Windows1252::scan(text);
    if (scan.firstInvalid) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*scan.firstInvalid));
        return std::string(" contém o caractere ") + code + ", fora da página de código Windows-1252.";
    }
    // Characters count, not bytes: "ação" takes 6 bytes but fits a size of 4. A negative size
    // would turn huge in the cast and let any length pass; checkFieldDefs refuses such fields.
    if (scan.characters > static_cast<std::size_t>(size))
        return " tem " + std::to_string(scan.characters) + " caracteres e excede o tamanho do campo (" +
               std::to_string(size) + ").";
    return std::nullopt;
}

namespace {

// Characters that show nothing on their own: controls, combining marks, joiners and marks of direction,
// separators, variation selectors, the byte-order mark, private use.
bool showsNothing(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x0300 && c <= 0x036F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFFF0 && c <= 0xFFFF) ||
           (c >= 0xE000 && c <= 0xF8FF);
}

} // namespace

void checkTypedText(std::string_view text, const std::string& nameForUser) {
    const std::optional<char32_t> misfit = Windows1252::firstInvalidCharacter(text);
    if (!misfit)
        return;
    std::string shown;
    // U+FFFD stands both for malformed bytes and for that character really typed; finding its
    // three bytes in the text tells them apart. The typed one goes on to showsNothing, whose
    // ranges include it, and is shown as its code.
    if (*misfit == 0xFFFD && text.find("\xEF\xBF\xBD") == std::string_view::npos) {
        shown = "um caractere inválido";
    } else if (showsNothing(*misfit)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*misfit));
        shown = std::string("o caractere ") + code;
    } else {
        shown = "o caractere " + Windows1252::utf8Of(*misfit);
    }
    throw DataSetError(nameForUser + " contém " + shown + ", que não pode ser gravado.");
}

} // namespace pqv::data::detail
