#pragma once

namespace pqv::data {

// Options of DataSet::locate, written with designated initialisers:
// `set.locate("NMRESPINSPEC", text, { .caseInsensitive = true })`.
struct LocateOptions {
    bool caseInsensitive = false; // letters compare ignoring case (Windows-1252 letters)
    bool partialKey = false;      // the key only has to be a prefix of the field's value
};

} // namespace pqv::data
