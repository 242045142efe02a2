// Fuzzing the spreadsheet readers: any bytes given to the CSV and the xlsx
// reader either read or fail with one of their own errors, never crash, hang
// or raise anything else. Built two ways: for libFuzzer (clang, with
// -DTAMVORIA_LIBFUZZER=ON) and, by default, as a bounded mutation run that
// CTest starts for a few seconds: it mutates real workbooks part by part (so
// inputs get past the zip checksums into the XML) and CSV texts byte by byte.
#include "core/services/csv_sheet_reader.h"
#include "core/services/excel_service.h"
#include "core/services/spreadsheet_import_service.h"
#include "core/services/xlsx_sheet_reader.h"
#include "database/database_errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace tamvoria::fuzz {

// Small caps keep one input quick; the caps themselves are part of what is tested.
const XlsxReadLimits kLimits{.maxFileBytes = 2 * 1024 * 1024, .maxUncompressedBytes = 8 * 1024 * 1024};

// Runs the typed cell readers over the rows of a sheet that was accepted, so text which passed the
// file parser also meets the number, yes/no and date parsing. The results are thrown away: what
// counts is whether a call throws or crashes, and a throw goes to the handlers in fuzzOne.
void readCells(const SpreadsheetSheet& sheet) {
    // Static, so the column reader is built on the first call and reused for later inputs.
    static const SpreadsheetColumnReader read(SpreadsheetImportTarget::products());
    for (const SpreadsheetRow& row : sheet.rows) {
        (void)read.trimmed(row, "name");
        (void)read.number(row, "stock_quantity");
        (void)read.boolean(row, "track_inventory");
        (void)readSpreadsheetDate(row, SpreadsheetAliases{"date", "name"});
    }
}

// One input through both readers; false when something other than a reader's
// own refusal came out.
bool fuzzOne(const QByteArray& bytes) {
    // The calls share one try block, so the first exception ends the work on this input.
    try {
        readCells(csvSheetFromBytes(bytes, QStringLiteral("fuzz.csv")));
        readCells(xlsxSheetFromBytes(bytes, QStringLiteral("fuzz.xlsx"), kLimits));
        (void)readXlsxWorksheets(bytes, kLimits);
    } catch (const AppException&) {
    } catch (const std::exception& e) {
        // Reached by a std::exception that the AppException handler above did not take, such as
        // std::bad_alloc. The message goes to stderr and false tells the caller to keep the input.
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        return false;
    }
    // A sheet that was read and one that was refused both end here, so true does not mean that the
    // bytes were a valid spreadsheet.
    return true;
}

} // namespace tamvoria::fuzz

#ifdef TAMVORIA_LIBFUZZER

// libFuzzer calls this many times in one process, while Qt allows one application object at a
// time. The statics therefore set it up on the first call and keep it for the later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // QCoreApplication holds a reference to argc and uses argv for as long as it lives, so both
    // must last as long as the static app.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // QByteArray copies the bytes, so libFuzzer's buffer is not touched by the readers. The trap
    // turns a false result into a crash, which is how libFuzzer notices and saves an input.
    if (!tamvoria::fuzz::fuzzOne(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        __builtin_trap();
    return 0;
}

#else

namespace tamvoria::fuzz {

using Parts = std::vector<std::pair<QByteArray, QByteArray>>; // (name, content)

// Lists the entries of a zip as name and content, in archive order. minizip opens archives by file
// name here, so the bytes first go to seed.zip in dir; each call overwrites that file, so calls
// must follow one another.
Parts unpack(const QByteArray& zipBytes, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("seed.zip"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(zipBytes);
    file.close();
    Parts parts;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    // The loop stops at the end-of-list code and likewise at an error code, since neither equals
    // UNZ_OK.
    for (int ok = unzGoToFirstFile(zip); ok == UNZ_OK; ok = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Sized from the entry's uncompressed size, so a single read call can take the whole
        // content.
        QByteArray content(static_cast<qsizetype>(info.uncompressed_size), '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
        unzCloseCurrentFile(zip);
        parts.emplace_back(QByteArray(name), content);
    }
    unzClose(zip);
    return parts;
}

// minizip writes the mutated package into memory: the opaque pointer is the buffer.
namespace memory_zip {

// The state of one open stream: a cursor over a buffer it does not own. The buffer belongs to pack
// and must outlive the stream.
struct Stream {
    QByteArray* bytes;
    qint64 position = 0;
};
// The file name and mode are ignored, because the buffer arrives through the opaque pointer. The
// Stream made here is freed in close.
voidpf open(voidpf opaque, const void*, int) {
    return new Stream{static_cast<QByteArray*>(opaque)};
}
uLong read(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<Stream*>(stream);
    // Limits the read to what is left. With 10 bytes and the cursor at 8, a request for 5 gives 2;
    // with the cursor at 12 the difference is negative and becomes 0.
    const qint64 n = std::max<qint64>(0, std::min<qint64>(s->bytes->size() - s->position, qint64(size)));
    memcpy(buffer, s->bytes->constData() + s->position, size_t(n));
    s->position += n;
    return uLong(n);
}
// Overwrites at the cursor and grows the buffer when the end is passed. It must not simply append:
// minizip seeks back to an entry's local header to fill in the checksum and sizes. Writing 4 bytes
// at position 14 of a 100-byte buffer leaves it at 100 bytes.
uLong write(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* s = static_cast<Stream*>(stream);
    if (s->position + qint64(size) > s->bytes->size())
        s->bytes->resize(s->position + qint64(size));
    memcpy(s->bytes->data() + s->position, buffer, size);
    s->position += qint64(size);
    return size;
}
// minizip takes the offsets it stores in the zip directory from here, so this must agree with the
// cursor that write moves.
ZPOS64_T tell(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<Stream*>(stream)->position);
}
// Moves the cursor without touching the buffer, and 0 reports success. With 100 bytes, offset 0
// from the end gives position 100, where the next write extends the buffer.
long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<Stream*>(stream);
    const qint64 base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? s->position
                        : origin == ZLIB_FILEFUNC_SEEK_END ? s->bytes->size()
                                                           : 0;
    s->position = base + qint64(offset);
    return 0;
}
// Frees the cursor alone; the finished bytes stay with pack.
int close(voidpf, voidpf stream) {
    delete static_cast<Stream*>(stream);
    return 0;
}
int error(voidpf, voidpf) {
    return 0;
}

} // namespace memory_zip

// The reverse of unpack: writes the parts in their given order into a new zip in memory. minizip
// computes the checksums from the content it is given, so a mutated part still matches its own.
// The directory parameter is not used.
QByteArray pack(const Parts& parts, const QTemporaryDir&) {
    QByteArray bytes;
    // Filled by position, so the callbacks must stand in the order in which minizip declares the
    // members, with the buffer last as the opaque pointer.
    zlib_filefunc64_def io{&memory_zip::open, &memory_zip::read,  &memory_zip::write, &memory_zip::tell,
                           &memory_zip::seek, &memory_zip::close, &memory_zip::error, &bytes};
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
    for (const auto& [name, content] : parts) {
        zip_fileinfo info{};
        // Compression level 1 keeps packing cheap, as it is repeated for many inputs. The last 0
        // leaves out the zip64 fields, which entries this small do not need.
        zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                              0);
        zipWriteInFileInZip(zip, content.constData(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the zip's central directory, so bytes is a complete archive only after this
    // call.
    zipClose(zip, nullptr);
    return bytes;
}

// Pieces that steer the readers into their corners.
const char* const kTokens[] = {
    "<c r=\"XFD1048576\" t=\"s\"><v>0</v></c>",
    "<row r=\"0\">",
    "<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>",
    "<!DOCTYPE x [<!ENTITY a \"b\">]>",
    "&a;",
    "&#0;",
    "_x0000_",
    "<v>1E308</v>",
    "<v>-1</v>",
    "t=\"d\"",
    "s=\"99999\"",
    "<c r=\"A1\" s=\"1\"><v>2958466</v></c>",
    "numFmtId=\"14\"",
    "formatCode=\"[h]:mm\"",
    "\"\r\n",
    "\",\"",
    "\xEF\xBB\xBF",
    "\xED\xA0\x80",
    "١٬٢٥٠٫٥",
    "20260101",
    "\r\n\r\n",
    ",,,,,,,,",
    "\"\"\"",
};

// Applies one to six random edits to its own copy of the data. The others list serves the splice
// step alone, and an empty list turns that step into a no-op.
QByteArray mutate(QByteArray data, std::mt19937& random, const std::vector<QByteArray>& others) {
    std::uniform_int_distribution<int> kind(0, 6);
    const int steps = std::uniform_int_distribution<int>(1, 6)(random);
    for (int s = 0; s < steps; ++s) {
        // Taken anew in each step, because the step before may have changed the length.
        const qsizetype size = data.size();
        // Picks from 0 up to and including limit. Callers pass size - 1 for an existing byte and
        // size for an insertion point, which may be the very end. The guard keeps an empty input
        // from giving the distribution an upper bound below its lower one.
        auto at = [&](qsizetype limit) {
            return limit <= 0 ? qsizetype(0) : std::uniform_int_distribution<qsizetype>(0, limit)(random);
        };
        switch (kind(random)) {
        case 0: // flip a byte
            if (size > 0)
                data[at(size - 1)] = static_cast<char>(random());
            break;
        case 1: // insert random bytes
            // Inserts one random byte value repeated 1 to 8 times, not a run of different bytes.
            data.insert(at(size),
                        QByteArray(static_cast<qsizetype>(random() % 8 + 1), static_cast<char>(random())));
            break;
        case 2: // delete a range
            if (size > 0) {
                const qsizetype from = at(size - 1);
                // Removes 1 to 65 bytes, cut off at the end: with 10 bytes and from at 8, at most
                // 2 go.
                data.remove(from, std::min<qsizetype>(size - from, at(64) + 1));
            }
            break;
        case 3: // duplicate a range
            if (size > 0) {
                const qsizetype from = at(size - 1);
                data.insert(at(size), data.mid(from, at(256) + 1));
            }
            break;
        case 4: { // insert a token
            const auto& token = kTokens[random() % std::size(kTokens)];
            data.insert(at(size), QByteArray(token));
            break;
        }
        case 5: // splice with another input
            if (!others.empty()) {
                const QByteArray& other = others[random() % others.size()];
                // Joins a head of this input to a tail of the other; either piece may be empty.
                data = data.left(at(size)) + other.mid(at(other.size()));
            }
            break;
        default: // truncate
            data.truncate(at(size));
            break;
        }
    }
    // Duplicating and splicing can make the data grow, so the result is cut to 256 KiB.
    return data.left(256 * 1024);
}

// Starting texts for the CSV mutations: quoted commas and line ends, doubled quotes, a byte order
// mark, Arabic headers and digits, bare LF ends, an empty file and one with nothing but
// separators.
std::vector<QByteArray> csvSeeds() {
    return {"name,code,qty\r\nPens,P1,3\r\nInk,,\"1,250.5\"\r\n",
            "\xEF\xBB\xBF\"name\",\"notes\"\r\n\"a \"\"b\"\"\",\"two\r\nlines\"\r\n",
            "الاسم,الكمية,التاريخ\r\nقلم,١٢,46023\r\nدفتر,٣٫٥,2026/01/01\r\n",
            "a,b\nc,d\n",
            "",
            "\r\n\r\n,\r\n"};
}

// Returns the workbooks unpacked, so that run can change a single part and zip the package again.
std::vector<Parts> xlsxSeeds(const QTemporaryDir& dir) {
    AccountLedger ledger{.accountCode = QStringLiteral("1100"), .accountName = QStringLiteral("Cash")};
    ledger.addEntry(QStringLiteral("JV-1"), QDateTime::currentDateTime(), QStringLiteral("بيع"), 10, 0, 10,
                    QStringLiteral("INV-1"));
    StockCard card;
    card.openingQuantity = 3;
    const std::vector<QByteArray> books = {
        ExcelService::generateAccountStatementExcel(QStringLiteral("T"), QStringLiteral("متجر"), ledger, 2),
        ExcelService::generateStockCardExcel(
            card, [](const StockCardLine&) { return QStringLiteral("بيع"); }, QStringLiteral("P1"),
            QStringLiteral("قلم"), 2),
        SpreadsheetImportService::templateWorkbook(SpreadsheetImportTarget::products()),
        SpreadsheetImportService::templateWorkbook(SpreadsheetImportTarget::openingBalances()),
    };
    std::vector<Parts> seeds;
    for (const QByteArray& book : books)
        seeds.push_back(unpack(book, dir));
    // A workbook with the forms the writer never makes: inline and rich strings, dates by style, 1904.
    Parts handMade = seeds.front();
    // Edits a copy, so the first seed stays as generated. A part without the searched text is left
    // as it is.
    for (auto& [name, content] : handMade) {
        if (name == "xl/workbook.xml")
            content.replace("<workbookPr", "<workbookPr date1904=\"1\"");
        // The added row goes in just before the end of the sheet data. It has a rich inline string
        // with a phonetic hint, a number with a style and a fraction of half a day, and a boolean.
        if (name.startsWith("xl/worksheets/"))
            content.replace("</sheetData>",
                            "<row r=\"30\"><c r=\"B30\" t=\"inlineStr\"><is><r><t>a</t></r><rPh><t>b"
                            "</t></rPh></is></c><c r=\"C30\" s=\"1\"><v>45000.5</v></c>"
                            "<c r=\"D30\" t=\"b\"><v>1</v></c></row></sheetData>");
    }
    seeds.push_back(handMade);
    return seeds;
}

// Returns 0 once the time is used up and 1 at the first failing input. The temporary directory
// must exist before xlsxSeeds, which unpacks through it.
int run(int seconds, unsigned seed) {
    QTemporaryDir dir;
    std::mt19937 random(seed);
    const std::vector<QByteArray> csv = csvSeeds();
    const std::vector<Parts> xlsx = xlsxSeeds(dir);
    std::vector<QByteArray> wholeBooks;
    for (const Parts& parts : xlsx)
        wholeBooks.push_back(pack(parts, dir));

    QElapsedTimer clock;
    clock.start();
    qint64 inputs = 0;
    // Counts and runs one input. A failing one is saved in the working directory, replacing an
    // earlier file of that name, and the callers then end the run.
    auto check = [&](const QByteArray& input) {
        ++inputs;
        if (fuzzOne(input))
            return true;
        const QString path = QStringLiteral("spreadsheet_fuzz_failure.bin");
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(input);
        std::fprintf(stderr, "failing input written to %s\n", qPrintable(path));
        return false;
    };
    // The unchanged seeds run before the clock is looked at, so even a run of 0 seconds checks
    // them.
    for (const QByteArray& s : csv)
        if (!check(s))
            return 1;
    for (const QByteArray& s : wholeBooks)
        if (!check(s))
            return 1;
    // The clock is read between inputs, so the last input may run past the limit. The LL makes the
    // product 64 bits wide.
    while (clock.elapsed() < seconds * 1000LL) {
        const int what = static_cast<int>(random() % 3);
        if (what == 0) { // CSV bytes
            if (!check(mutate(csv[random() % csv.size()], random, csv)))
                return 1;
        } else if (what == 1) { // one part of a workbook, zipped again
            // A copy, so edits do not pile up in the seeds.
            Parts parts = xlsx[random() % xlsx.size()];
            auto& part = parts[random() % parts.size()].second;
            // The empty list switches the splice step off for workbook parts.
            part = mutate(part, random, {});
            if (!check(pack(parts, dir)))
                return 1;
        } else { // the zip bytes themselves
            if (!check(mutate(wholeBooks[random() % wholeBooks.size()], random, wholeBooks)))
                return 1;
        }
    }
    std::printf("spreadsheet reader fuzz: %lld inputs in %d s (seed %u), nothing found\n",
                static_cast<long long>(inputs), seconds, seed);
    return 0;
}

} // namespace tamvoria::fuzz

// --seconds N (default 3), --seed S (default the time).
int main(int argc, char** argv) {
    // Must exist before arguments() is called below.
    QCoreApplication app(argc, argv);
    int seconds = 3;
    unsigned seed = static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch());
    const QStringList args = QCoreApplication::arguments();
    // Stops one short of the end, so an option given last, without a value, is ignored. Text that
    // is not a number converts to 0, which for the seconds means that just the seeds run.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--seconds")
            seconds = args[i + 1].toInt();
        else if (args[i] == u"--seed")
            seed = args[i + 1].toUInt();
    }
    return tamvoria::fuzz::run(seconds, seed);
}

#endif
