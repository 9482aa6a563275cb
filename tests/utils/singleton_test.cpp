/*
 * Checks that a plain singleton is built once on first use and that type names are shortened for
 * display. The probe types are in a named and in an anonymous namespace, so both kinds of prefix
 * are covered.
 */
#include "utils/singleton.h"
#include "utils/type_name.h"

#include <gtest/gtest.h>

#include <string>

namespace probes {

// Counts its constructions; only Singleton may make one.
class Counted final : public utils::Singleton<Counted> {
public:
    static inline int constructions = 0;
    int value = 0;

private:
    // The constructor is private, so the base template needs this friendship to build the
    // instance.
    friend class utils::Singleton<Counted>;
    Counted() { ++constructions; }
};

template <typename T>
struct Box {};

}  // namespace probes

namespace {

struct Local {};

TEST(Singleton, MakesOneInstanceOnFirstUseAndKeepsIt) {
    probes::Counted& first = probes::Counted::Instance();
    // Written through one accessor and read back through the other, which shows shared state as
    // well as equal addresses.
    first.value = 7;
    EXPECT_EQ(&probes::Counted::Instance(), &first) << "a second call returns the same object";
    EXPECT_EQ(&probes::Counted::instance(), &first) << "the lower-case form is the same instance";
    EXPECT_EQ(probes::Counted::instance().value, 7);
    EXPECT_EQ(probes::Counted::constructions, 1) << "the constructor runs exactly once";
}

// Prefixes are dropped from the outer name but kept in template arguments: Box<probes::Counted>
// loses its own "probes::" and keeps the inner one.
TEST(TypeName, DropsTheOuterNamespacesOnly) {
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {utils::readableTypeName<probes::Counted>(), "Counted"},
        {utils::readableTypeName<Local>(), "Local"},  // inside an anonymous namespace
        {utils::readableTypeName<probes::Box<probes::Counted>>(), "Box<probes::Counted>"},
        {utils::readableTypeName<int>(), "int"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
