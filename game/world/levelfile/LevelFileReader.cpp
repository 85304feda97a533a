/*
 * Turns level text into records in two stages: the text is first parsed into a JSON tree under a
 * size and a nesting limit, then the tree is walked. Reader converts and checks values, while
 * JsonFields is the visitor through which a record asks for its own fields by key; the two call
 * each other, so records, gates and transforms can nest. They share one key path, pushed before a
 * value is read and popped after it, which gives errors their location. A failed check throws
 * ReadError, which ReadLevelFile turns into the result's error text.
 */
#include "game/world/levelfile/LevelFileReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Json.h"
#include "game/world/levelfile/LevelRecords.h"

namespace Game {

namespace {

using Json = nlohmann::json;

// Internal to the walk: thrown by Reader::Fail with the complete message, path included, and
// caught in ReadLevelFile.
struct ReadError {
    std::string what;
};

// The key path of the value being read, kept as views for the error text only.
struct PathStep {
    // A step is either a key, with index left at -1, or an array element, with an empty key and an
    // index of 0 or more. Fail tells them apart by the sign of the index.
    std::string_view key;
    int index = -1;
};

class Reader;

// Looks up each requested key in one JSON object. An absent key leaves the caller's value as it
// was, so defaults must be set before the visit. A null empties lists, gates and records but is a
// type error for numbers, booleans, points and transforms. It holds references only, so the object
// and the Reader must outlive it.
class JsonFields final : public FieldVisitor {
public:
    JsonFields(Reader& r, const Json& obj) : r_(r), obj_(obj) {}
    void Int(std::string_view key, int& value) override;
    void Float(std::string_view key, float& value) override;
    void Bool(std::string_view key, bool& value) override;
    void Vector(std::string_view key, float& x, float& y, float& z) override;
    void Transform(std::string_view key, TransformVariables& value) override;
    void TransformList(std::string_view key, std::vector<TransformVariables>& value) override;
    void Gate(std::string_view key, std::optional<GateData>& value) override;
    void GateList(std::string_view key, std::optional<std::vector<GateData>>& value) override;
    void Record(std::string_view key, SaveableLevelObjectPtr& value) override;
    void RecordList(std::string_view key, SaveableLevelObjectList& value) override;

private:
    const Json* Find(std::string_view key) const {
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    Reader& r_;
    const Json& obj_;
};

// What a transform read from a file starts from: a member left out of the file
// places the object as the identity would, never at scale 0.
TransformVariables Identity() {
    TransformVariables t;
    t.Scale = {1, 1, 1};
    return t;
}

// The wording for "got ..." in type errors. The default case covers the signed, unsigned and
// floating number kinds, which JSON itself does not distinguish.
const char* TypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
    default: return "a number";
    }
}

class Reader {
public:
    std::vector<PathStep> path;

    // Joins the steps into text such as "SaveableObjectList[3].TransformVariables.Scale.X": a dot
    // goes before a key unless it is first, and an index attaches directly to what precedes it.
    // The text is built before the throw because the steps are only views. An empty path, as at
    // the root, gives the bare message.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string p;
        for (const PathStep& s : path) {
            if (s.index >= 0) {
                p.append("[").append(std::to_string(s.index)).append("]");
            } else {
                if (!p.empty()) p.push_back('.');
                p.append(s.key);
            }
        }
        throw ReadError{p.empty() ? what : p + ": " + what};
    }
    [[noreturn]] void WrongType(const char* expected, const Json& j) const {
        Fail(std::string("expected ") + expected + ", got " + TypeName(j));
    }

    int ReadInt(const Json& j) const {
        // Unsigned must be tested first: is_number_integer() is also true for unsigned values, and
        // reading 18446744073709551615 as int64_t would turn it into -1 and pass the range check.
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > uint64_t(INT_MAX)) Fail("the number does not fit a 32-bit integer");
            return int(j.get<uint64_t>());
        }
        if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            if (v < INT_MIN || v > INT_MAX) Fail("the number does not fit a 32-bit integer");
            return int(v);
        }
        // A whole number written with a fraction or an exponent is accepted, so 3.0 reads as 3
        // while 2.5 fails. The range is checked before the cast because converting an out-of-range
        // double to int is undefined.
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (d != std::trunc(d)) Fail("expected a whole number, got " + std::to_string(d));
            if (d < double(INT_MIN) || d > double(INT_MAX)) Fail("the number does not fit a 32-bit integer");
            return int(d);
        }
        WrongType("an integer", j);
    }
    // Accepts integers as well as fractions. A value such as 1e39 is refused because it exceeds
    // FLT_MAX; within range the result is rounded to the nearest float, so 16777217 becomes
    // 16777216.
    float ReadFloat(const Json& j) const {
        if (!j.is_number()) WrongType("a number", j);
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) Fail("the number does not fit a float");
        return float(d);
    }
    bool ReadBool(const Json& j) const {
        if (!j.is_boolean()) WrongType("true or false", j);
        return j.get<bool>();
    }
    const Json& RequireObject(const Json& j) const {
        if (!j.is_object()) WrongType("an object", j);
        return j;
    }

    // Members missing from the object keep what the caller passed in: {"X": 2} read over a scale
    // of (1, 1, 1) gives (2, 1, 1).
    void ReadPoint(const Json& j, float& x, float& y, float& z) {
        RequireObject(j);
        JsonFields f(*this, j);
        f.Float("X", x);
        f.Float("Y", y);
        f.Float("Z", z);
    }
    void ReadTransform(const Json& j, TransformVariables& t) {
        RequireObject(j);
        JsonFields f(*this, j);
        f.Point("Position", t.Position);
        f.Point("Rotation", t.Rotation);
        f.Point("Scale", t.Scale);
    }
    // Fills `d` over its existing values, so callers pass a fresh GateData to get the defaults for
    // missing keys. Keys must match those JsonWriter::GateBody writes.
    void ReadGate(const Json& j, GateData& d) {
        RequireObject(j);
        JsonFields f(*this, j);
        f.Enum("GateType", d.GateType);
        f.Float("Value", d.Value);
        f.Int("MultiplierValue", d.MultiplierValue);
        f.Bool("Lock", d.Lock);
        f.Enum("LockType", d.LockType);
        f.Int("LockCount", d.LockCount);
        // Absent and null both leave the optional as it was, which is empty in a fresh gate. The
        // block is read into a local and assigned once complete.
        if (auto it = j.find("MoveableVariables"); it != j.end() && !it->is_null()) {
            path.push_back({"MoveableVariables"});
            RequireObject(*it);
            MoveableVariables m;
            JsonFields mf(*this, *it);
            mf.Enum("MoveableType", m.MoveableType);
            mf.Point("EndPosition", m.EndPosition);
            mf.Float("Speed", m.Speed);
            mf.Float("Distance", m.Distance);
            d.MoveableVariables = m;
            path.pop_back();
        }
        f.Point("MoveablePosition", d.MoveablePosition);
        f.Point("GateModelPosition", d.GateModelPosition);
        f.Bool("MoveableActiveness", d.MoveableActiveness);
    }

    // Type is read before anything else, wherever it stands in the object, because it decides
    // which class is created and so which fields VisitFields asks for. Child records come back
    // here through JsonFields::Record and RecordList; the parser's nesting limit bounds that
    // recursion.
    SaveableLevelObjectPtr ReadRecord(const Json& j) {
        if (!j.is_object()) WrongType("a record object", j);
        auto type = j.find("Type");
        if (type == j.end()) Fail("the record has no Type");
        path.push_back({"Type"});
        const int kind = ReadInt(*type);
        path.pop_back();
        SaveableLevelObjectPtr record = CreateRecordForType(static_cast<LevelObjectTypes>(kind));
        // Keeps the number from the file on the record, whichever class was created for it.
        record->Type = static_cast<LevelObjectTypes>(kind);
        JsonFields f(*this, j);
        // Needed for a record without the key: JsonFields::Transform resets to the identity only
        // when the key is present.
        record->TransformVariables = Identity();
        f.Transform("TransformVariables", record->TransformVariables);
        record->VisitFields(f);
        return record;
    }

    // Replaces the content of `out`. A null list reads as empty, but a null element inside a list
    // is an error, since ReadRecord requires an object.
    void ReadRecordList(const Json& j, SaveableLevelObjectList& out) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) WrongType("an array of records", j);
        out.reserve(j.size());
        int i = 0;
        for (const Json& e : j) {
            // The index is part of the path while the element is read, so an error in the third
            // record is reported under [2].
            path.push_back({{}, i++});
            out.push_back(ReadRecord(e));
            path.pop_back();
        }
    }
};

void JsonFields::Int(std::string_view key, int& value) {
    if (const Json* j = Find(key)) {
        r_.path.push_back({key});
        value = r_.ReadInt(*j);
        r_.path.pop_back();
    }
}
void JsonFields::Float(std::string_view key, float& value) {
    if (const Json* j = Find(key)) {
        r_.path.push_back({key});
        value = r_.ReadFloat(*j);
        r_.path.pop_back();
    }
}
void JsonFields::Bool(std::string_view key, bool& value) {
    if (const Json* j = Find(key)) {
        r_.path.push_back({key});
        value = r_.ReadBool(*j);
        r_.path.pop_back();
    }
}
void JsonFields::Vector(std::string_view key, float& x, float& y, float& z) {
    if (const Json* j = Find(key)) {
        r_.path.push_back({key});
        r_.ReadPoint(*j, x, y, z);
        r_.path.pop_back();
    }
}
void JsonFields::Transform(std::string_view key, TransformVariables& value) {
    if (const Json* j = Find(key)) {
        r_.path.push_back({key});
        value = Identity();
        r_.ReadTransform(*j, value);
        r_.path.pop_back();
    }
}
void JsonFields::TransformList(std::string_view key, std::vector<TransformVariables>& value) {
    const Json* j = Find(key);
    if (!j) return;
    value.clear();
    if (j->is_null()) return;
    r_.path.push_back({key});
    if (!j->is_array()) r_.WrongType("an array", *j);
    // Every element starts as the identity, so one that omits Scale still gets scale 1.
    value.assign(j->size(), Identity());
    for (size_t i = 0; i < j->size(); ++i) {
        r_.path.push_back({{}, int(i)});
        r_.ReadTransform((*j)[i], value[i]);
        r_.path.pop_back();
    }
    r_.path.pop_back();
}
void JsonFields::Gate(std::string_view key, std::optional<GateData>& value) {
    const Json* j = Find(key);
    if (!j) return;
    value.reset();
    if (j->is_null()) return;
    r_.path.push_back({key});
    GateData d;
    r_.ReadGate(*j, d);
    value = std::move(d);
    r_.path.pop_back();
}
// Null and [] stay distinct: null leaves the optional empty, while [] gives it an empty vector.
// The gates are collected in a local list and moved in once all are read.
void JsonFields::GateList(std::string_view key, std::optional<std::vector<GateData>>& value) {
    const Json* j = Find(key);
    if (!j) return;
    value.reset();
    if (j->is_null()) return;
    r_.path.push_back({key});
    if (!j->is_array()) r_.WrongType("an array", *j);
    std::vector<GateData> list(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        r_.path.push_back({{}, int(i)});
        r_.ReadGate((*j)[i], list[i]);
        r_.path.pop_back();
    }
    value = std::move(list);
    r_.path.pop_back();
}
void JsonFields::Record(std::string_view key, SaveableLevelObjectPtr& value) {
    const Json* j = Find(key);
    if (!j) return;
    // The old record is dropped first, so a null in the file leaves no record behind.
    value.reset();
    if (j->is_null()) return;
    r_.path.push_back({key});
    value = r_.ReadRecord(*j);
    r_.path.pop_back();
}
void JsonFields::RecordList(std::string_view key, SaveableLevelObjectList& value) {
    if (const Json* j = Find(key)) {
        r_.path.push_back({key});
        r_.ReadRecordList(*j, value);
        r_.path.pop_back();
    }
}

} // namespace

LevelReadResult ReadLevelFile(std::string_view text, std::string_view fileName) {
    LevelReadResult result;
    const std::string prefix = std::string(fileName) + ": ";
    // Checked before parsing, so an oversized text costs no parse. A text of exactly
    // kMaxLevelFileBytes is still accepted.
    if (text.size() > kMaxLevelFileBytes) {
        result.error = prefix + "the file is " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kMaxLevelFileBytes) + " a level may have";
        return result;
    }
    Json root;
    if (auto e = engine::ParseJson(text, root, kMaxLevelNesting)) {
        result.error = prefix + e->Describe(text);
        return result;
    }
    // One Reader serves one file: a failed read leaves its path unpopped, so it is not reused
    // afterwards.
    Reader reader;
    try {
        if (!root.is_object()) reader.WrongType("a level object at the top", root);
        // A missing LevelID or SaveableObjectList is no error; the container keeps its default for
        // it.
        if (auto it = root.find("LevelID"); it != root.end()) {
            reader.path.push_back({"LevelID"});
            result.container.LevelID = reader.ReadInt(*it);
            reader.path.pop_back();
        }
        if (auto it = root.find("SaveableObjectList"); it != root.end()) {
            reader.path.push_back({"SaveableObjectList"});
            reader.ReadRecordList(*it, result.container.SaveableObjectList);
            reader.path.pop_back();
        }
    } catch (const ReadError& e) {
        result.error = prefix + e.what;
        // Records read before the failure are discarded, so a failed result carries no partial
        // level.
        result.container = {};
        return result;
    } catch (const Json::exception& e) {
        // The walk checks every value before converting it; this only keeps a library
        // error from ever leaving the reader.
        result.error = prefix + e.what();
        result.container = {};
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace Game
