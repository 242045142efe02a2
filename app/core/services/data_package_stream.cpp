// The two readers of a streamed data package: the outline scan over the whole
// text, and the rows of one table read from where its list begins. Both run
// nlohmann's SAX parser over the file a block at a time.
#include "core/services/data_package_stream.h"

#include "core/bounded_json.h"
#include "core/utils/app_errors.h"

#include <QHash>

#include <iterator>
#include <type_traits>

namespace tamvoria::data_transfer {

namespace package_stream_detail {

using Json = PackageJson;


// Reads a package in two passes without holding all its rows in memory. scanPackage notes the
// shape of the counts and tables, how many rows each table has and the byte where its list begins;
// readPackageRows later seeks there and hands the rows on one at a time. Both pull bytes through
// ByteIterator from FileBytes, which keeps one block and counts the offset. The scan must come
// first, and the file must stay as it was: rows that no longer match what the scan noted end the
// reading with kPackageChangedWhileRead.
AppMessageError tooDeep() {
    return AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: تتداخل قيمه أعمق من %1 مستوى."),
                            {QString::number(kMaxJsonDepth)}});
}

// The parser's refusal as the readers raise it. A number past the range of a
// double stands in a whole, well-formed text: that is said, with the number
// (its start, should it be long), so it is not taken for a cut-off file.
template <class Exception> [[noreturn]] void refuseText(const std::string& token, const Exception& error) {
    // The parser hands over its exception by its concrete type. Keeping that type lets the number
    // case be told apart here and lets scanPackage catch a parse_error thrown on below.
    if constexpr (std::is_same_v<Exception, Json::out_of_range>) {
        if (error.id == 406) {
            constexpr qsizetype kShown = 40;
            QString number = QString::fromStdString(token);
            if (number.size() > kShown)
                number = number.left(kShown) + QStringLiteral("…");
            throw AppMessageError(
                {QStringLiteral("تعذر قراءة ملف التصدير: الملف كامل، لكن فيه رقم أكبر من أن يُقرأ: %1."), {number}});
        }
    }
    throw error;
}

// The file's bytes from a given offset, a block at a time; `position()` is
// the offset of the next byte to hand out.
class FileBytes {
  public:
    FileBytes(QFile& file, qint64 from) : _file(file), _position(from) {
        if (!_file.seek(from))
            fail();
    }
    // Also loads the next block, so it must have returned false before current() is read. At the
    // end of the file the buffer is left empty, and a further call simply tries to read again.
    bool atEnd() {
        if (_at < _buffer.size())
            return false;
        _buffer.resize(kBlock);
        const qint64 read = _file.read(_buffer.data(), kBlock);
        if (read < 0)
            fail();
        _buffer.resize(qsizetype(read));
        _at = 0;
        return _buffer.isEmpty();
    }
    char current() const { return _buffer[_at]; }
    void advance() {
        ++_at;
        ++_position;
    }
    qint64 position() const { return _position; }

  private:
    [[noreturn]] void fail() {
        throw FileAccessError(QStringLiteral("Cannot read %1: %2").arg(_file.fileName(), _file.errorString()),
                              _file.fileName());
    }
    static constexpr qsizetype kBlock = 1 << 20;
    // Stands up to a block ahead of _position, so its own position says nothing about the
    // parser's. Nothing else may move the file while a parse runs, the visitor of the rows
    // included.
    QFile& _file;
    QByteArray _buffer;
    qsizetype _at = 0;
    qint64 _position;
};

// An input iterator over FileBytes, as nlohmann's parser reads its input.
class ByteIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    ByteIterator() = default;
    explicit ByteIterator(FileBytes* bytes) : _bytes(bytes) {}
    char operator*() const { return _bytes->current(); }
    ByteIterator& operator++() {
        _bytes->advance();
        return *this;
    }
    ByteIterator operator++(int) {
        ByteIterator was = *this;
        ++*this;
        return was;
    }
    // Two iterators are equal when both have ended or neither has, which is all the parser needs
    // to compare against the default-built end. The comparison is also what fetches the next
    // block, so it has to come before the dereference. Copies share one FileBytes and move on
    // together.
    bool operator==(const ByteIterator& other) const { return ended() == other.ended(); }
    bool operator!=(const ByteIterator& other) const { return !(*this == other); }

  private:
    bool ended() const { return !_bytes || _bytes->atEnd(); }
    FileBytes* _bytes = nullptr;
};

void checkDepth(size_t depth) {
    if (depth > size_t(kMaxJsonDepth))
        throw tooDeep();
}

// Named entries kept in the order they were first named, the last value winning.
template <class Entry> class NamedEntries {
  public:
    explicit NamedEntries(std::vector<Entry>& entries) : _entries(entries) {}
    void clear() {
        _entries.clear();
        _index.clear();
    }
    Entry& named(const std::string& key, const std::function<Entry(const QString&)>& make) {
        const QString name = QString::fromStdString(key);
        // A name already known is found before the limit is tested, so repeating it never counts
        // as a further entry.
        if (const auto it = _index.constFind(name); it != _index.constEnd())
            return _entries[size_t(*it)];
        if (_entries.size() >= size_t(kMaxPackageEntries))
            throw AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: الحزمة تذكر أكثر من %1 عنصر."),
                                   {QString::number(kMaxPackageEntries)}});
        _index.insert(name, qsizetype(_entries.size()));
        _entries.push_back(make(name));
        return _entries.back();
    }

  private:
    std::vector<Entry>& _entries;
    QHash<QString, qsizetype> _index;
};

// The outline scan. Frames say what each open list or object is; values deep
// inside rows are passed over without being built.
class OutlineReader {
  public:
    // For {"tables":{"a":[{"x":1}]}} the stack grows to top, tables, tableRows, other. The row is
    // counted when it opens under tableRows, and the 1 under other is passed over.
    enum class Frame { top, counts, tables, tableRows, other };

    OutlineReader(FileBytes& bytes, PackageOutline& out) : _bytes(bytes), _out(out) {}

    bool null() {
        return scalar([] { return Json(nullptr); });
    }
    bool boolean(bool v) {
        return scalar([v] { return Json(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return scalar([v] { return Json(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return scalar([v] { return Json(v); });
    }
    bool number_float(Json::number_float_t v, const Json::string_t&) {
        return scalar([v] { return Json(v); });
    }
    bool string(Json::string_t& v) {
        // The text is moved out, so `make` may run at most once per value; a second call would see
        // a moved-from string.
        return scalar([&v] { return Json(std::move(v)); });
    }
    bool binary(Json::binary_t&) {
        return scalar([] { return Json::object(); });
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& key) {
        switch (_frames.back()) {
        case Frame::top:
            _topKey = std::move(key);
            break;
        case Frame::counts:
            _count = &_counts.named(key, [](const QString& name) { return std::pair(name, Json()); });
            break;
        case Frame::tables:
            _table = &_tables.named(key, [](const QString& name) { return PackageTable{.name = name}; });
            break;
        default:
            break;
        }
        return true;
    }
    template <class Exception> bool parse_error(std::size_t, const std::string& token, const Exception& error) {
        refuseText(token, error);
    }

  private:
    Frame parent() const { return _frames.empty() ? Frame::other : _frames.back(); }

    // A value of the top object's current member; `container` for a list or object.
    void topMember(const std::function<Json()>& make, bool container, bool isObject) {
        // open() passes an empty `make` for a list or object, so each branch has to look at
        // `container` before calling it.
        if (_topKey == "type") {
            const Json value = container ? Json() : make();
            _out.isPackageType =
                value.is_string() && value.get_ref<const std::string&>() == "tamvoria-data-package";
        } else if (_topKey == "schemaVersion") {
            _out.schemaVersion = container ? Json::object() : make();
        } else if (_topKey == "counts" || _topKey == "tables") {
            const bool counts = _topKey == "counts";
            const MemberShape shape = isObject           ? MemberShape::object
                                      : container        ? MemberShape::notObject
                                      : make().is_null() ? MemberShape::null
                                                         : MemberShape::notObject;
            (counts ? _out.countsShape : _out.tablesShape) = shape;
            // A member named a second time replaces the first entirely, so the entries gathered
            // from the earlier one are dropped, even when the later one is null.
            counts ? _counts.clear() : _tables.clear();
        }
    }

    bool scalar(const std::function<Json()>& make) {
        switch (parent()) {
        case Frame::top:
            topMember(make, false, false);
            break;
        case Frame::counts:
            _count->second = make();
            break;
        case Frame::tables:
            *_table = PackageTable{.name = _table->name,
                                   .shape = make().is_null() ? PackageTable::Shape::null
                                                             : PackageTable::Shape::notList};
            break;
        case Frame::tableRows:
            rowIsNotAnObject();
            break;
        case Frame::other:
            // parent() gives `other` for an empty stack too; only then is this the outermost
            // value, and a package must be an object.
            if (_frames.empty())
                _out.isObject = false;
            break;
        }
        return true;
    }

    bool open(bool isObject) {
        checkDepth(_frames.size() + 1);
        Frame frame = Frame::other;
        switch (parent()) {
        case Frame::top:
            topMember({}, true, isObject);
            if (isObject && _topKey == "counts")
                frame = Frame::counts;
            else if (isObject && _topKey == "tables")
                frame = Frame::tables;
            break;
        case Frame::counts:
            _count->second = Json::object(); // not a number
            break;
        // When a list opens, the parser has taken just its "[", so position() is one past it: a
        // bracket at byte 57 gives position 58 and offset 57, and the later reading starts on the
        // bracket itself. The whole entry is replaced, so a table named twice keeps only its name
        // from the first time.
        case Frame::tables:
            *_table =
                PackageTable{.name = _table->name,
                             .shape = isObject ? PackageTable::Shape::notList : PackageTable::Shape::rows,
                             .offset = isObject ? -1 : _bytes.position() - 1};
            frame = isObject ? Frame::other : Frame::tableRows;
            break;
        case Frame::tableRows:
            if (isObject)
                ++_table->rows;
            else
                rowIsNotAnObject();
            break;
        case Frame::other:
            if (_frames.empty()) {
                _out.isObject = isObject;
                frame = isObject ? Frame::top : Frame::other;
            }
            break;
        }
        _frames.push_back(frame);
        return true;
    }

    bool close() {
        _frames.pop_back();
        return true;
    }

    void rowIsNotAnObject() {
        // Once a list holds something other than an object it keeps that verdict, whatever rows
        // follow, and readPackageRows then passes the table over.
        if (_table->shape == PackageTable::Shape::rows)
            _table->shape = PackageTable::Shape::rowNotObject;
    }

    FileBytes& _bytes;
    PackageOutline& _out;
    std::vector<Frame> _frames;
    std::string _topKey;
    // These initializers use _out, so it has to stay declared above them.
    NamedEntries<std::pair<QString, Json>> _counts{_out.counts};
    NamedEntries<PackageTable> _tables{_out.tables};
    // This and _table point into the vectors of the outline, where adding an entry may move the
    // others. They hold because key() sets them anew for each name, and no name is added to the
    // same vector while a value is being read.
    std::pair<QString, Json>* _count = nullptr;
    PackageTable* _table = nullptr;
};

// The rows of one table's list, each built whole (and only it) and handed on.
class RowsReader {
  public:
    explicit RowsReader(const std::function<void(const Json&)>& visit) : _visit(visit) {}

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool v) { return place(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return place(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return place(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return place(Json(v)); }
    bool string(Json::string_t& v) { return place(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return place(Json::object()); }
    // Depth 1 is the table's list, 2 a row, 3 and more what lies inside the row. For [{"a":[1]}]
    // the row starts at depth 2 as the only open value, the inner list is placed under "a" at
    // depth 3, and the 1 is appended to it.
    bool start_object(std::size_t) {
        checkDepth(++_depth);
        if (_depth == 1)
            changed();
        if (_depth == 2) {
            _row = Json::object();
            _open = {&_row};
            return true;
        }
        return place(Json::object(), true);
    }
    bool start_array(std::size_t) {
        checkDepth(++_depth);
        if (_depth == 1)
            return true;
        return place(Json::array(), true);
    }
    bool end_object() {
        if (--_depth == 1) {
            ++_rows;
            // The row is overwritten when the next one starts, so a visitor that needs it longer
            // has to copy it.
            _visit(_row);
            _open.clear();
        } else {
            _open.pop_back();
        }
        return true;
    }
    bool end_array() {
        // The table's own list is never in _open, so its end, at depth 0, has nothing to take off.
        if (--_depth > 0)
            _open.pop_back();
        return true;
    }
    bool key(Json::string_t& key) {
        _key = std::move(key);
        return true;
    }
    template <class Exception> bool parse_error(std::size_t, const std::string& token, const Exception& error) {
        refuseText(token, error);
    }
    qint64 rows() const { return _rows; }

  private:
    [[noreturn]] static void changed() { throw AppMessageError({kPackageChangedWhileRead}); }
    bool place(Json&& value, bool opens = false) {
        // A list or object has already raised _depth for itself: inside a row it stands at 3 or
        // more, directly in the table's list at 2. A plain value inside a row comes at 2, directly
        // in the list at 1. The scan had found only objects there, so the lower number means other
        // content than before.
        if (_depth <= (opens ? 2 : 1))
            changed(); // a value in the list where a row belongs
        Json* into = _open.back();
        Json* placed = nullptr;
        if (into->is_object()) {
            // A key repeated within an object overwrites its earlier value.
            Json& slot = (*into)[_key];
            slot = std::move(value);
            placed = &slot;
        } else {
            into->push_back(std::move(value));
            placed = &into->back();
        }
        if (opens)
            _open.push_back(placed);
        return true;
    }

    const std::function<void(const Json&)>& _visit;
    size_t _depth = 0;
    Json _row;
    // The chain from the row down to the innermost open value. The pointers stay valid because
    // only the last one is ever added to: a list can move its elements when it grows, but by then
    // those elements are closed and off the chain.
    std::vector<Json*> _open;
    std::string _key;
    qint64 _rows = 0;
};

bool nestedTooDeeply(QFile& file) {
    if (!file.seek(0))
        return false;
    // Kept across blocks, since nesting may open in one and go on in the next.
    JsonNestingScanner scanner;
    for (;;) {
        const QByteArray block = file.read(1 << 20);
        // A read error ends the loop like the end of the file; the caller then raises the parser's
        // own error.
        if (block.isEmpty())
            return false;
        if (!scanner.feed(std::string_view(block.constData(), size_t(block.size()))))
            return true;
    }
}

} // namespace package_stream_detail

PackageOutline scanPackage(QFile& file) {
    using namespace package_stream_detail;
    PackageOutline out;
    FileBytes bytes(file, 0);
    OutlineReader reader(bytes, out);
    try {
        Json::sax_parse(ByteIterator(&bytes), ByteIterator(), &reader);
    } catch (const Json::parse_error&) {
        // The nesting bound is checked over the whole text first, so a text
        // nested too deeply is refused for that even where it breaks later.
        if (nestedTooDeeply(file))
            throw tooDeep();
        throw;
    }
    return out;
}

void readPackageRows(QFile& file, const PackageTable& table,
                     const std::function<void(const PackageJson&)>& visit) {
    using namespace package_stream_detail;
    // Only a list made up of objects alone is read; for any other table the visitor is never
    // called and nothing is raised.
    if (table.shape != PackageTable::Shape::rows || table.offset < 0)
        return;
    FileBytes bytes(file, table.offset);
    RowsReader reader(visit);
    // The text goes on after the table's list, with further tables or the closing braces. Without
    // strict mode the parser stops at the "]" that matches the first bracket instead of refusing
    // what follows.
    Json::sax_parse(ByteIterator(&bytes), ByteIterator(), &reader, Json::input_format_t::json,
                    /*strict=*/false);
    // Compared only after the last row, so the visitor has by then seen every row; a caller that
    // stores them must be able to undo that when this raises.
    if (reader.rows() != table.rows)
        throw AppMessageError({kPackageChangedWhileRead});
}

} // namespace tamvoria::data_transfer
