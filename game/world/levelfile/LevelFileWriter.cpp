/*
 * Serialises a level container to compact JSON, without spaces or line breaks. WriteLevelJson
 * drives a JsonWriter, which implements the same FieldVisitor interface that loading uses, so one
 * VisitFields per record class names the fields for both directions. Records and gates recurse
 * through the writer, all appending to one string and sharing one flag that decides where commas
 * go. Floats pass through FormatLevelFloat, and a non-finite one aborts the save with
 * LevelSaveError.
 */
#include "game/world/levelfile/LevelFileWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/world/levelfile/LevelRecords.h"

namespace Game {

namespace {

// Appends to a string owned by the caller. The interface takes values by non-const reference
// because a reader fills them; this visitor only reads them.
class JsonWriter final : public FieldVisitor {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void Int(std::string_view key, int& value) override {
        Key(key);
        out_.append(std::to_string(value));
    }
    void Float(std::string_view key, float& value) override {
        Key(key);
        Number(key, value);
    }
    void Bool(std::string_view key, bool& value) override {
        Key(key);
        out_.append(value ? "true" : "false");
    }
    void Vector(std::string_view key, float& x, float& y, float& z) override {
        Key(key);
        Open();
        Float("X", x);
        Float("Y", y);
        Float("Z", z);
        Close();
    }
    void Transform(std::string_view key, TransformVariables& value) override {
        Key(key);
        TransformBody(value);
    }
    void TransformList(std::string_view key, std::vector<TransformVariables>& value) override {
        Key(key);
        out_.push_back('[');
        // Array commas come from the index, not from first_, which belongs to object members.
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out_.push_back(',');
            TransformBody(value[i]);
        }
        out_.push_back(']');
    }
    void Gate(std::string_view key, std::optional<GateData>& value) override {
        Key(key);
        // An empty optional is written as an explicit null, which the reader turns back into an
        // empty optional.
        if (value) GateBody(*value);
        else out_.append("null");
    }
    void GateList(std::string_view key, std::optional<std::vector<GateData>>& value) override {
        // No list gives null and an empty list gives [], a difference the reader preserves.
        Key(key);
        if (!value) {
            out_.append("null");
            return;
        }
        out_.push_back('[');
        for (size_t i = 0; i < value->size(); ++i) {
            if (i) out_.push_back(',');
            GateBody((*value)[i]);
        }
        out_.push_back(']');
    }
    void Record(std::string_view key, SaveableLevelObjectPtr& value) override {
        Key(key);
        if (value) RecordBody(*value);
        else out_.append("null");
    }
    void RecordList(std::string_view key, SaveableLevelObjectList& value) override {
        Key(key);
        List(value);
    }

    void List(SaveableLevelObjectList& list) {
        out_.push_back('[');
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out_.push_back(',');
            if (list[i]) RecordBody(*list[i]);
            else out_.append("null");
        }
        out_.push_back(']');
    }

    // Writes the parts common to all records, then lets the record add its own fields through
    // VisitFields. Type may follow the transform because the reader looks it up by name before
    // creating the record.
    void RecordBody(SaveableLevelObject& r) {
        Open();
        Transform("TransformVariables", r.TransformVariables);
        Enum("Type", r.Type);
        r.VisitFields(*this);
        Close();
    }

private:
    // Open and Close must pair up around the members of an object, since they maintain first_ for
    // Key.
    void Open() {
        out_.push_back('{');
        first_ = true;
    }
    void Close() {
        out_.push_back('}');
        // The closed object was itself a member or an element, so the next key of the enclosing
        // object needs a comma, even if the closed one was empty.
        first_ = false;
    }
    // Every member starts here. After Open, "X" is written without a comma and clears first_, so
    // "Y" and "Z" each get one in front.
    void Key(std::string_view key) {
        if (!first_) out_.push_back(',');
        first_ = false;
        out_.push_back('"');
        out_.append(key); // field names are plain identifiers
        out_.append("\":");
    }
    void Number(std::string_view key, float value) {
        // JSON has no notation for NaN or infinity. The exception leaves WriteLevelJson too, so no
        // half-written text is returned.
        if (!std::isfinite(value))
            throw LevelSaveError("the field " + std::string(key) + " holds " + (std::isnan(value) ? "NaN" : "an infinite value") +
                                 ", which a level file cannot store");
        out_.append(FormatLevelFloat(value));
    }
    void TransformBody(TransformVariables& t) {
        Open();
        Point("Position", t.Position);
        Point("Rotation", t.Rotation);
        Point("Scale", t.Scale);
        Close();
    }
    void GateBody(GateData& d) {
        Open();
        Enum("GateType", d.GateType);
        Float("Value", d.Value);
        Int("MultiplierValue", d.MultiplierValue);
        Bool("Lock", d.Lock);
        Enum("LockType", d.LockType);
        Int("LockCount", d.LockCount);
        // Written by hand because the block is optional: the key is always present, followed by an
        // object or null.
        Key("MoveableVariables");
        if (d.MoveableVariables) {
            MoveableVariables& m = *d.MoveableVariables;
            Open();
            Enum("MoveableType", m.MoveableType);
            Point("EndPosition", m.EndPosition);
            Float("Speed", m.Speed);
            Float("Distance", m.Distance);
            Close();
        } else {
            out_.append("null");
        }
        Point("MoveablePosition", d.MoveablePosition);
        Point("GateModelPosition", d.GateModelPosition);
        Bool("MoveableActiveness", d.MoveableActiveness);
        Close();
    }

    std::string& out_;
    // Starts true because WriteLevelJson writes the outermost brace itself rather than through
    // Open.
    bool first_ = true;
};

} // namespace

// The shortest digits that read back to the same float, laid out as the general
// format does: plain notation while the decimal point sits between 4 places left of
// the first digit and max(digits, 9) places right of it, else "dE+XX"; whole numbers
// get ".0".
std::string FormatLevelFloat(float value) {
    // Expects a finite value, as Number ensures: the text is split at its 'e', which "inf" and
    // "nan" lack. The shortest scientific form of a float takes at most 15 characters, so the 64
    // are ample. 12.5 arrives as "1.25e+01" and gives digits "125" and exponent 1.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, size_t(res.ptr - buf)); // "-d.dddde+XX"
    const bool negative = !sci.empty() && sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    // atoi accepts the leading '+' of "+01", which from_chars would reject; it needs a terminated
    // string, hence the copy.
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // The sign is already in `out`, so negative zero comes out as "-0.0".
    if (digits == "0") {
        out.append("0.0");
        return out;
    }
    const int scale = exponent + 1; // digits before the decimal point
    const int maxDigits = std::max(int(digits.size()), 9);
    // 1e8 has scale 9 and stays "100000000.0", while 1e9 has scale 10 and becomes "1E+09". At the
    // small end 0.0001 has scale -3 and stays plain, while 0.00001 becomes "1E-05".
    if (scale > maxDigits || scale < -3) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        const int x = scale - 1;
        out.append(x < 0 ? "E-" : "E+");
        std::string ex = std::to_string(std::abs(x));
        // Pads the exponent to at least two digits.
        if (ex.size() < 2) ex.insert(0, "0");
        out.append(ex);
        return out;
    }
    // All digits lie right of the point: 0.05 has digits "5" and scale -1, so one zero is inserted
    // after "0.".
    if (scale <= 0) {
        out.append("0.");
        out.append(size_t(-scale), '0');
        out.append(digits);
        return out;
    }
    // Whole numbers: 100 has digits "1" and scale 3, so two zeros are added before ".0".
    if (size_t(scale) >= digits.size()) {
        out.append(digits);
        out.append(size_t(scale) - digits.size(), '0');
        out.append(".0");
        return out;
    }
    // The point falls inside the digits: "125" with scale 2 splits into "12" and "5".
    out.append(digits, 0, size_t(scale));
    out.push_back('.');
    out.append(digits, size_t(scale));
    return out;
}

std::string WriteLevelJson(const LevelSaveContainer& container) {
    std::string out;
    // A rough starting size of 256 bytes per top-level record to save reallocations; the string
    // still grows as needed.
    out.reserve(256 + container.SaveableObjectList.size() * 256);
    JsonWriter w(out);
    out.push_back('{');
    // The visitor wants a mutable reference, so the const container's id is copied. The list below
    // is cast instead, which avoids copying the records and relies on the writer not changing
    // them.
    int id = container.LevelID;
    w.Int("LevelID", id);
    w.RecordList("SaveableObjectList", const_cast<SaveableLevelObjectList&>(container.SaveableObjectList));
    out.push_back('}');
    return out;
}

} // namespace Game
