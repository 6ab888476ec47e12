// Loads a 100,000-row packet of the quote list into a data set, walks it and encodes it back, and
// measures in the same run msgpack-cxx doing the same with its own objects. Then prints the figures:
//   <figure>: <value> <unit> vs <reference>: <value> <unit> = <ratio>
#include "data/OrcaTable.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/PacketBuilder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <msgpack.hpp>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

// --- Live heap bytes, for the memory figure -----------------------------------------------------------

namespace {
// Atomic because any thread may allocate, and constant-initialized, so it is ready before static
// constructors make their first allocations.
std::atomic<long long> liveHeapBytes { 0 };
}

// Not inlined, so that the compiler never pairs the malloc inside with a delete at a call site.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // operator new must return a distinct non-null pointer even for size 0, while malloc(0) may
    // return null; hence the 1.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (!memory)
        throw std::bad_alloc();
    // Counts the block's usable size, not the requested one, since releaseCounted can ask for the
    // same number again from the pointer alone. The memory figure therefore includes the
    // allocator's rounding.
    liveHeapBytes += static_cast<long long>(malloc_usable_size(memory));
    return memory;
}

namespace {
// Shared by both forms of delete. The size has to be read before free, after which the block may
// no longer be queried; a null pointer is valid here and changes no count.
void releaseCounted(void* memory) noexcept {
    if (memory)
        liveHeapBytes -= static_cast<long long>(malloc_usable_size(memory));
    std::free(memory);
}
} // namespace

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    releaseCounted(memory);
}

// The size passed in is ignored: it is the requested size, and subtracting it would not balance
// what operator new added.
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    releaseCounted(memory);
}

namespace {

using namespace pqv::data;

// Also the divisor of the per-row memory figures; the texts printed by main spell the number out
// and have to follow a change here.
constexpr int rowCount = 100'000;

// Quote rows as the server sends them: every field filled, names of varied length, some accents.
Packet quotePacket(std::size_t& rawValueBytes) {
    static const char* eventTypes[] = { "Casamento", "Aniversário", "Formatura",
                                        "Confraternização de empresa", "Bodas de prata" };
    static const char* serviceTypes[] = { "Buffet completo", "Coquetel", "Jantar servido à francesa",
                                          "Café da manhã", "Churrasco" };
    static const char* clients[] = { "Padaria Pão de Mel",         "Associação dos Engenheiros do Vale",
                                     "Maria José da Conceição",    "Colégio São Luís",
                                     "Construtora Horizonte Ltda", "Clínica Bem-Estar" };
    static const char* statuses[] = { "", "1", "2", "4" };
    PacketBuilder builder(orcaPacketFields());
    // Sums the bytes of the values alone, without any packet structure; this is the reference of
    // the memory figure.
    rawValueBytes = 0;
    // One buffer holds two texts: the ten-digit number with its terminator takes bytes 0 to 10,
    // and the eight-digit date starts at byte 16.
    char number[32];
    for (int i = 0; i < rowCount; ++i) {
        // The largest value is 2024099999, which still fits a 32-bit int.
        std::snprintf(number, sizeof number, "%010d", 2024000000 + i);
        // The two remainders vary name and suffix independently: row 1000 gets clients[4] and 1000
        // % 997 = 3, so "Construtora Horizonte Ltda 3".
        const std::string client = std::string(clients[i % 6]) + " " + std::to_string(i % 997);
        // Adding at most 27 to 20240101 stays within January, so every date is a real one.
        std::snprintf(number + 16, 16, "%08d", 20240101 + i % 28);
        // Each element is a std::string copy, so the buffer can be overwritten for the next row.
        // The order of the values must be that of orcaPacketFields().
        const std::string values[] = { "0001",
                                       number,
                                       "01",
                                       number + 16,
                                       std::to_string(100 + i % 5),
                                       eventTypes[i % 5],
                                       std::to_string(200 + i % 5),
                                       serviceTypes[(i / 5) % 5],
                                       std::to_string(1000000 + i % 4000),
                                       client,
                                       "A",
                                       statuses[i % 4] };
        builder.beginRow();
        for (const std::string& value : values) {
            builder.addText(value);
            rawValueBytes += value.size();
        }
        builder.endRow();
    }
    return builder.finish();
}

struct Workload {
    // The member initializers run before this body, so the 0 given to rawValueBytes below does not
    // wipe the sum that quotePacket stores.
    Workload() { bytes = quotePacket(rawValueBytes).encode(); }
    std::string bytes;
    std::size_t rawValueBytes = 0;
};

Workload& workload() {
    // Built on the first call and shared by the benchmarks, so both sides of a comparison read
    // identical bytes.
    static Workload instance;
    return instance;
}

// Adds to the declared fields a handler that computes NMORCA from two other fields. Benchmarks
// that should not pay for this calculation call declareOrcaFields alone.
void declareQuoteList(DataSet& set) {
    declareOrcaFields(set);
    set.onCalcFields = [](DataSet& s) {
        s.fieldByName("NMORCA").setAsString(s.fieldByName("NRORCAEVENTO").asString() + " - " +
                                            s.fieldByName("NMFANTCLIE").asString());
    };
}

void loadDataSet(benchmark::State& state) {
    const std::string& bytes = workload().bytes;
    for (auto _ : state) {
        DataSet set("cdsOrca");
        declareQuoteList(set);
        set.setData(Packet::decode(bytes));
        benchmark::DoNotOptimize(set.recordCount());
        // Closing the set is kept out of the measured time, as is the release of the objects in
        // decodeWithMsgpack.
        state.PauseTiming();
        set.close();
        state.ResumeTiming();
    }
}

void decodeWithMsgpack(benchmark::State& state) {
    const std::string& bytes = workload().bytes;
    for (auto _ : state) {
        // Without a reference function, unpack copies each text into the handle's zone, so the
        // result does not depend on the input bytes. zeroCopyUnpackAndVisitEveryValue takes the
        // other way.
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(handle.get().via.array.size);
        state.PauseTiming();
        // Assigning an empty handle frees the zone while the timer is stopped.
        handle = msgpack::object_handle();
        state.ResumeTiming();
    }
}

void walkDataSet(benchmark::State& state) {
    DataSet set("cdsOrca");
    declareQuoteList(set);
    // Loaded once before the loop, so only the walk is timed.
    set.setData(Packet::decode(workload().bytes));
    for (auto _ : state) {
        std::size_t characters = 0;
        // The previous iteration left the set at its end; without going back to the first row,
        // later iterations would read nothing.
        set.first();
        while (!set.eof()) {
            // This loop also covers the calculated field, so the walk includes producing NMORCA,
            // which the msgpack side has no counterpart for.
            for (int i = 0; i < set.fieldCount(); ++i)
                characters += set.field(i).asString().size();
            set.next();
        }
        benchmark::DoNotOptimize(characters);
    }
}

void walkMsgpackObjects(benchmark::State& state) {
    msgpack::object_handle handle = msgpack::unpack(workload().bytes.data(), workload().bytes.size());
    // The rows are element 2 of the packet's top-level array. This and the column loop below
    // depend on the encoded layout and must change with it.
    const msgpack::object& rows = handle.get().via.array.ptr[2];
    for (auto _ : state) {
        std::size_t characters = 0;
        for (std::uint32_t r = 0; r < rows.via.array.size; ++r) {
            const msgpack::object& row = rows.via.array.ptr[r];
            // Starts at 1 because element 0 of a row is not a field value. as<std::string>() makes
            // a string for each value, as asString() does in walkDataSet, and would throw on a
            // number; quotePacket adds only texts.
            for (std::uint32_t c = 1; c < row.via.array.size; ++c)
                characters += row.via.array.ptr[c].as<std::string>().size();
        }
        benchmark::DoNotOptimize(characters);
    }
}

void encodeDataSet(benchmark::State& state) {
    DataSet set("cdsOrca");
    declareQuoteList(set);
    set.setData(Packet::decode(workload().bytes));
    for (auto _ : state) {
        // Times both steps, getting the packet out of the set and encoding it.
        std::string bytes = set.data().encode();
        benchmark::DoNotOptimize(bytes.data());
    }
}

void encodeWithMsgpack(benchmark::State& state) {
    // The object tree is unpacked once outside the loop, so that only packing is timed; the buffer
    // is new in each iteration and its growth is part of the cost.
    msgpack::object_handle handle = msgpack::unpack(workload().bytes.data(), workload().bytes.size());
    for (auto _ : state) {
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, handle.get());
        benchmark::DoNotOptimize(buffer.data());
    }
}

// A checksum of a text's bytes, so that both sides below read every text they are given.
std::size_t checksum(std::string_view text) {
    std::size_t sum = text.size();
    for (const char c : text)
        sum = sum * 31 + static_cast<unsigned char>(c);
    return sum;
}

// The data set loaded and every data field of every row read as a grid reads its cells to show them
// (displayTextViewAt), each text's bytes summed: the same work as the reference below, which visits the
// packet's values (the calculated field, not in the packet, is not read).
void loadAndReadEveryField(benchmark::State& state) {
    const std::string& bytes = workload().bytes;
    for (auto _ : state) {
        DataSet set("cdsOrca");
        // Not declareQuoteList: without the handler no calculation of NMORCA enters a figure whose
        // reference has none.
        declareOrcaFields(set);
        set.setData(Packet::decode(bytes));
        std::size_t sum = 0;
        const int rows = set.recordCount();
        // Record numbers start at 1, so the last one equals the record count. Rows are addressed
        // by number and the current row is not moved.
        for (int recNo = 1; recNo <= rows; ++recNo)
            for (int i = 0; i < set.fieldCount(); ++i)
                if (!set.field(i).isCalculated())
                    sum += checksum(set.displayTextViewAt(recNo, set.field(i)));
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        set.close();
        state.ResumeTiming();
    }
}

// msgpack-cxx's zero-copy unpack of the same bytes (texts refer into them, the structure is checked) and a
// visit of every value.
void zeroCopyUnpackAndVisitEveryValue(benchmark::State& state) {
    const std::string& bytes = workload().bytes;
    // Answering true for every object makes msgpack point into the input instead of copying, so
    // the bytes must outlive the handle; here they belong to the static workload.
    const auto referToBuffer = [](msgpack::type::object_type, std::size_t, void*) {
        return true;
    };
    for (auto _ : state) {
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size(), referToBuffer);
        const msgpack::object& rows = handle.get().via.array.ptr[2];
        std::size_t sum = 0;
        for (std::uint32_t r = 0; r < rows.via.array.size; ++r) {
            const msgpack::object& row = rows.via.array.ptr[r];
            for (std::uint32_t c = 1; c < row.via.array.size; ++c) {
                const msgpack::object& value = row.via.array.ptr[c];
                // Only texts have bytes to sum; for another type the payload is just kept from
                // being optimized away.
                if (value.type == msgpack::type::STR)
                    sum += checksum(std::string_view(value.via.str.ptr, value.via.str.size));
                else
                    benchmark::DoNotOptimize(value.via.f64);
            }
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        handle = msgpack::object_handle();
        state.ResumeTiming();
    }
}

// A grid drawing rows that are not current: every field of 10,000 rows read by displayTextAt, the current
// row staying the first, against reading the same values straight from the packet.
void readRowsNotCurrent(benchmark::State& state) {
    DataSet set("cdsOrca");
    declareQuoteList(set);
    set.setData(Packet::decode(workload().bytes));
    for (auto _ : state) {
        std::size_t characters = 0;
        // Records 2 to 10001 are 10,000 rows that leave out record 1, the current one.
        for (int recNo = 2; recNo <= 10001; ++recNo)
            for (int i = 0; i < set.fieldCount(); ++i)
                if (!set.field(i).isCalculated())
                    characters += set.displayTextAt(recNo, set.field(i)).size();
        benchmark::DoNotOptimize(characters);
    }
}

void readPacketRows(benchmark::State& state) {
    const Packet packet = Packet::decode(workload().bytes);
    for (auto _ : state) {
        std::size_t characters = 0;
        // The same number of rows as in readRowsNotCurrent. No calculated field has to be skipped,
        // as the packet holds none.
        for (std::size_t row = 1; row <= 10000; ++row)
            for (int i = 0; i < packet.fieldCount(); ++i)
                characters += packet.value(row, i).text().size();
        benchmark::DoNotOptimize(characters);
    }
}

// A delta that declares 40,000 fields (what a hostile client may send), one row: decoded with its checks
// (names repeated in any case, types, sizes), against msgpack-cxx unpacking the same bytes.
const std::string& manyFieldsPacket() {
    // The lambda runs once, on the first call, and both benchmarks of this pair then use the same
    // bytes.
    static const std::string bytes = [] {
        std::vector<FieldDef> fields;
        // The names CAMPO0 to CAMPO39999 are all different, so a check for repeated names finds no
        // early match and has to go through the whole list.
        for (int i = 0; i < 40000; ++i)
            fields.push_back({ "CAMPO" + std::to_string(i), FieldType::Integer, 0, 0 });
        PacketBuilder builder(fields);
        builder.beginRow();
        for (int i = 0; i < 40000; ++i)
            builder.addInteger(i);
        builder.endRow();
        return builder.finish().encode();
    }();
    return bytes;
}

void decodeManyFields(benchmark::State& state) {
    // The decoded packet is a temporary destroyed within the iteration, so its release is timed;
    // the msgpack side likewise drops its handle inside the loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(Packet::decode(manyFieldsPacket()).fieldCount());
}

void unpackManyFieldsWithMsgpack(benchmark::State& state) {
    const std::string& bytes = manyFieldsPacket();
    for (auto _ : state) {
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(handle.get().via.array.size);
    }
}

// Records the real time of every benchmark (milliseconds) while printing as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour is used only on a terminal, so that output sent to a file or pipe carries no escape
    // codes.
    RecordingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    // Keeps plain runs only, leaving out aggregates and failed runs. The key is the bare function
    // name, so with repetitions the last one overwrites those before it. The time is per iteration
    // in the unit the benchmark was registered with, which is why they all need kMillisecond.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

// The ratio is value over reference, so below 1 means the data set needs less: 30 ms against 20 ms
// prints 1.50. Both values must be in the one unit given.
void printFigure(const char* figure, double value, const char* unit, const char* reference,
                 double referenceValue) {
    std::printf("%s: %.2f %s vs %s: %.2f %s = %.2f\n", figure, value, unit, reference, referenceValue, unit,
                value / referenceValue);
}

// Heap bytes per row held by a loaded data set (its packet bytes already freed).
double memoryPerRow() {
    // Fetching the workload before the baseline is read keeps its own allocation out of the
    // difference.
    const std::string& bytes = workload().bytes;
    const long long before = liveHeapBytes.load();
    auto set = std::make_unique<DataSet>("cdsOrca");
    declareQuoteList(*set);
    set->setData(Packet::decode(bytes));
    // Read while the set is still alive and after the statement above has destroyed its
    // temporaries. The DataSet object itself is counted too, since the baseline precedes its
    // creation.
    const long long after = liveHeapBytes.load();
    set.reset();
    return static_cast<double>(after - before) / rowCount;
}

} // namespace

// The function names registered here are the keys main looks up in the reporter; after a rename
// without the matching string, the figure would silently not be printed.
BENCHMARK(loadDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWithMsgpack)->Unit(benchmark::kMillisecond);
BENCHMARK(walkDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(walkMsgpackObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(loadAndReadEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(zeroCopyUnpackAndVisitEveryValue)->Unit(benchmark::kMillisecond);
BENCHMARK(readRowsNotCurrent)->Unit(benchmark::kMillisecond);
BENCHMARK(readPacketRows)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeManyFields)->Unit(benchmark::kMillisecond);
BENCHMARK(unpackManyFieldsWithMsgpack)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeWithMsgpack)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the packet now, so that no benchmark has its construction within its measured time.
    workload();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& ms = reporter.milliseconds;
    std::printf("\n");
    // A filter on the command line can leave either half of a pair out. Testing with count first
    // matters because operator[] would insert a 0 and the ratio would be meaningless.
    if (ms.count("loadDataSet") && ms.count("decodeWithMsgpack"))
        printFigure("data set load of 100000 quote rows", ms["loadDataSet"], "ms", "msgpack-cxx decode",
                    ms["decodeWithMsgpack"]);
    if (ms.count("walkDataSet") && ms.count("walkMsgpackObjects"))
        printFigure("data set walk of 100000 quote rows", ms["walkDataSet"], "ms", "msgpack-cxx object walk",
                    ms["walkMsgpackObjects"]);
    if (ms.count("encodeDataSet") && ms.count("encodeWithMsgpack"))
        printFigure("data set encode of 100000 quote rows", ms["encodeDataSet"], "ms", "msgpack-cxx encode",
                    ms["encodeWithMsgpack"]);
    if (ms.count("loadAndReadEveryField") && ms.count("zeroCopyUnpackAndVisitEveryValue"))
        printFigure("data set load of 100000 quote rows and a read of every field",
                    ms["loadAndReadEveryField"], "ms",
                    "msgpack-cxx zero-copy unpack and a visit of every value",
                    ms["zeroCopyUnpackAndVisitEveryValue"]);
    if (ms.count("readRowsNotCurrent") && ms.count("readPacketRows"))
        printFigure("every data field of 10000 rows that are not current (displayTextAt)",
                    ms["readRowsNotCurrent"], "ms", "the same values read from the packet",
                    ms["readPacketRows"]);
    if (ms.count("decodeManyFields") && ms.count("unpackManyFieldsWithMsgpack"))
        printFigure("decode of a packet declaring 40000 fields, with its checks", ms["decodeManyFields"],
                    "ms", "msgpack-cxx unpack of the same bytes", ms["unpackManyFieldsWithMsgpack"]);
    // Measured directly and not by a registered benchmark, so it is printed whatever filter was
    // given. Its reference is the average number of value bytes in a row.
    printFigure("data set memory per quote row", memoryPerRow(), "bytes", "raw field values",
                static_cast<double>(workload().rawValueBytes) / rowCount);
    return 0;
}
