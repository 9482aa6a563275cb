/*
 * Calls static methods by class and method name through the native bridge, against a class that
 * the fixture registers anew for each test. NativeBridgeModule holds the registered classes, and a
 * NativeClass handle looks one up by name when it is constructed. callStatic and callStaticInt
 * then find the method by its whole signature. A failed lookup or a throwing method comes back as
 * NativeBridgeError, whose text for a failed lookup starts with the Java exception name.
 */
#include "sdk/native_bridge/native_bridge.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sdk::NativeArguments;
using sdk::NativeBridgeError;
using sdk::NativeBridgeModule;
using sdk::NativeClass;

constexpr const char* kClass = "com.example.tools.Echo";

class NativeBridgeTest : public sctest::EngineTest {
protected:
    void SetUp() override {
        auto& c = NativeBridgeModule::current().registerClass(kClass);
        // The callback captures the fixture, so it must not be called once the test object is
        // gone.
        c.addStaticMethod("Remember", 1, [this](const NativeArguments& a) { remembered.push_back(a[0]); });
        c.addStaticIntMethod("Length", 1, [](const NativeArguments& a) { return static_cast<int>(a[0].size()); });
        c.addStaticIntMethod("Sum", 2, [](const NativeArguments& a) { return std::stoi(a[0]) + std::stoi(a[1]); });
        c.addStaticMethod("Fail", 0, [](const NativeArguments&) { throw std::runtime_error("plugin broke"); });
    }
    std::vector<std::string> remembered;
};

TEST_F(NativeBridgeTest, StaticMethodsAreCalledByNameWithTextArguments) {
    NativeClass echo(kClass);
    echo.callStatic("Remember", "a;b;c");
    EXPECT_EQ(remembered, (std::vector<std::string>{"a;b;c"})) << "texts go in as they are";
    EXPECT_EQ(echo.callStaticInt("Length", std::string("four")), 4);
    EXPECT_EQ(echo.callStaticInt("Sum", "2", "40"), 42);
}

TEST_F(NativeBridgeTest, AClassThatIsNotThereCannotBeReached) {
    try {
        NativeClass missing("com.example.Missing");
        FAIL() << "a handle to a missing class";
    } catch (const NativeBridgeError& e) {
        EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.example.Missing");
    }
}

TEST_F(NativeBridgeTest, CallsWhoseSignatureTheClassLacksFail) {
    struct Case {
        const char* method;
        std::size_t arguments;
        bool returnsInt;
        const char* message;
    };
    // Argument count and return type are both part of the lookup. Remember exists with one text
    // and no result, so asking for it with no argument looks up ()V, and asking for an int looks
    // up (Ljava/lang/String;)I; both miss.
    const Case cases[] = {
        {"Nothing", 0, false, "no static method \"Lcom/example/tools/Echo;.Nothing()V\""},
        {"Remember", 0, false, "no static method \"Lcom/example/tools/Echo;.Remember()V\""},
        {"Remember", 1, true, "no static method \"Lcom/example/tools/Echo;.Remember(Ljava/lang/String;)I\""},
        {"Length", 1, false, "no static method \"Lcom/example/tools/Echo;.Length(Ljava/lang/String;)V\""},
    };
    NativeClass echo(kClass);
    for (const Case& c : cases) {
        try {
            // The int branch passes one text whatever the arguments field says, so a row that
            // expects an int has to be written with 1.
            if (c.returnsInt) {
                echo.callStaticInt(c.method, "x");
            } else if (c.arguments == 1) {
                echo.callStatic(c.method, "x");
            } else {
                echo.callStatic(c.method);
            }
            ADD_FAILURE() << c.method << " was found";
        } catch (const NativeBridgeError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("java.lang.NoSuchMethodError: ") + c.message);
        }
    }
    // Remember is registered under another signature, so no near miss may have run it.
    EXPECT_TRUE(remembered.empty());
}

TEST_F(NativeBridgeTest, AnErrorInsideThePluginReachesTheCallerAsABridgeError) {
    NativeClass echo(kClass);
    // Fail throws a std::runtime_error, yet the caller has only one exception type to catch.
    EXPECT_THROW(echo.callStatic("Fail"), NativeBridgeError);
}

TEST_F(NativeBridgeTest, AHandleKeepsItsClassWhileAnUnregisteredNameIsGoneForNewHandles) {
    NativeClass held(kClass);
    // The order matters: the first handle has to exist before the name is removed.
    NativeBridgeModule::current().unregisterClass(kClass);
    EXPECT_EQ(held.callStaticInt("Length", "abc"), 3);
    EXPECT_THROW(NativeClass again(kClass), NativeBridgeError);
}

}  // namespace
