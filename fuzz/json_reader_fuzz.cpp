// Feeds arbitrary bytes to JsonReader::fillFromJson with a record of every supported member kind.
// Besides not crashing, whatever was read must write out and read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/json_reader.h"

namespace {

// Its three member types give the fuzzer an object to nest inside a member, a vector and a map.
struct Leaf {
    int level = 1;
    std::string name = "leaf";
    double weight = 0.5;

    template <class V>
    void visitMembers(V& v) {
        v("level", level);
        v("name", name);
        v("weight", weight);
    }
};

// Holds a vector of its own type, which std::vector allows while the type is still incomplete.
// This is the one member kind here whose nesting depth the input decides, so it exercises
// recursion.
struct Node {
    std::int64_t id = 0;
    std::vector<Node> children;

    template <class V>
    void visitMembers(V& v) {
        v("id", id);
        v("children", children);
    }
};

struct Mixed {
    bool flag = true;
    int i32 = -1;
    std::int64_t i64 = 2;
    std::uint32_t u32 = 3;
    std::uint64_t u64 = 4;
    float f = 0.25f;
    double d = 1.5;
    std::string text = "initial";
    Leaf leaf;
    std::vector<int> ints{1, 2, 3};
    std::vector<Leaf> leaves;
    std::vector<std::vector<float>> grid;
    std::map<std::string, std::string> names{{"a", "b"}};
    std::map<std::string, Leaf> leafByName;
    Node tree;

    template <class V>
    void visitMembers(V& v) {
        v("flag", flag);
        v("i32", i32);
        v("i64", i64);
        v("u32", u32);
        v("u64", u64);
        v("f", f);
        v("d", d);
        v("text", text);
        v("leaf", leaf);
        v("ints", ints);
        v("leaves", leaves);
        v("grid", grid);
        v("names", names);
        v("leafByName", leafByName);
        v("tree", tree);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Mismatch warnings would flood the fuzzer's output.
    setenv("SPLASHCANVAS_QUIET_LOG", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view on the fuzzer's buffer, neither copied nor null-terminated: the size alone marks the
    // end, so reading past it shows up under a sanitizer.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Mixed record;
    engine::JsonReadResult result = engine::JsonReader::fillFromJson(text, record);
    // Refusing the input is a valid outcome, but it must come with a reason. Mismatches are
    // tolerated on this first read, because arbitrary input may well hold a value of the wrong
    // kind.
    if (!result) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    std::string written = engine::JsonReader::toJson(record);
    Mixed again;
    engine::JsonReadResult reread = engine::JsonReader::fillFromJson(written, again);
    // The text now comes from toJson itself, so a refusal or even one mismatch means that writer
    // and reader disagree.
    if (!reread || !reread.mismatches.empty()) std::abort();
    // Comparing the two texts covers the visited members without needing an operator== on the
    // records.
    if (engine::JsonReader::toJson(again) != written) std::abort();
    return 0;
}
