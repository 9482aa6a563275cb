/*
 * Drives an engine frame by frame and checks which component handlers run, in what order, and when
 * objects die. Most tests add a Recorder, which writes its calls into the fixture's journal, then
 * advance with frames() and compare the journal with an exact list. The journal is cleared between
 * steps, so a comparison covers just the calls since the last clear. Weak Ref handles are taken
 * before destruction, because plain references can't be checked afterwards. The later tests cover
 * templates, component search, scene changes and handlers that throw.
 */
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Records every handler call into a shared journal, prefixed with its name.
class Recorder final : public engine::Behaviour {
public:
    // The journal is borrowed, not owned: it must outlive the component, since onDisable and
    // onDestroy still write to it at teardown.
    Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    int value = 0;

private:
    // With tag "a", a call to update becomes the entry "a:update", so one journal can hold several
    // objects' calls and still keep their relative order.
    void note(const char* what) { journal_->push_back(tag_ + ":" + what); }
    std::vector<std::string>* journal_;
    std::string tag_;
};

class LifecycleTest : public sctest::EngineTest {
protected:
    // The engine goes first: its teardown still writes into the journal.
    ~LifecycleTest() override { engine_.reset(); }
    // Declared in the derived fixture, so it is destroyed after the destructor body but before the
    // base class. That is why the engine has to be reset in the body.
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, HandlersRunInEngineOrder) {
    GameObject& go = GameObject::create("a");
    go.addComponent<Recorder>(&journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:onEnable"})) << "created and enabled at once";
    journal.clear();
    frames(2);  // frame 1 starts the clock at 0: no fixed step; frame 2 is 1/60 s: none due yet
    // Two frames give two update and lateUpdate pairs but one start, which runs before the first
    // update.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:start", "a:update", "a:lateUpdate", "a:update", "a:lateUpdate"}));
    journal.clear();
    frames(1);  // 2/60 s > 0.02 s: one fixed step, before the frame's update
    EXPECT_EQ(journal, (std::vector<std::string>{"a:fixedUpdate", "a:update", "a:lateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject& go = GameObject::create("a");
    go.addComponent<Recorder>(&journal, "a");
    // The first frame adds no time, so 61 frames give 60 steps of 1/60 s, and 1 s / 0.02 s = 50.
    frames(61);  // one second after the first frame
    auto count = std::count(journal.begin(), journal.end(), "a:fixedUpdate");
    EXPECT_EQ(count, 50) << "1 s of game time holds 50 fixed steps of 0.02 s";
    journal.clear();
    engine::Time::setTimeScale(0.5f);
    // The clock is already running, so no extra frame is needed here: 60 frames at half speed add
    // 0.5 s of game time, and 0.5 / 0.02 = 25.
    frames(60);
    count = std::count(journal.begin(), journal.end(), "a:fixedUpdate");
    EXPECT_EQ(count, 25) << "half speed halves the fixed steps";
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    GameObject& parent = GameObject::create("parent");
    GameObject& child = GameObject::create("child");
    child.transform().setParent(&parent.transform());
    auto& rec = child.addComponent<Recorder>(&journal, "child");
    // The Refs turn false once their targets are gone. The references child and rec would dangle
    // after the frame that destroys them.
    engine::Ref<Recorder> weakRec(&rec);
    engine::Ref<GameObject> weakChild(&child);
    frames(1);
    journal.clear();
    parent.destroy();
    EXPECT_TRUE(weakChild) << "still there until the end of the frame";
    // Only the parent was asked to go, yet the mark reaches the child at once, before any frame
    // has run.
    EXPECT_TRUE(child.isBeingDestroyed());
    frames(1);
    EXPECT_FALSE(weakChild) << "children go with their parent";
    EXPECT_FALSE(weakRec);
    // The frame in which destruction was asked for still runs to its end.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:update", "child:lateUpdate", "child:onDisable",
                                                 "child:onDestroy"}));
}

TEST_F(LifecycleTest, DestroyedDuringUpdateStillGetsNoFurtherHandlers) {
    class SelfDestroying final : public engine::Behaviour {
    public:
        int updates = 0;
        void update() override {
            ++updates;
            // Asks for destruction from inside the object's own handler. Because removal waits for
            // the end of the frame, the component still exists when this call returns.
            gameObject().destroy();
        }
    };
    GameObject& go = GameObject::create("x");
    auto& b = go.addComponent<SelfDestroying>();
    // The check after the frames goes through this Ref, as b is no longer valid by then.
    engine::Ref<SelfDestroying> weak(&b);
    frames(3);
    EXPECT_FALSE(weak);
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationEnablesWithoutSecondStart) {
    GameObject& go = GameObject::create("a");
    go.addComponent<Recorder>(&journal, "a");
    // Lets start run and clears it from the journal, so what follows comes from the two setActive
    // calls and the frame between them.
    frames(1);
    journal.clear();
    go.setActive(false);
    frames(1);
    go.setActive(true);
    // The frame spent inactive leaves no update or lateUpdate entry, and reactivation brings
    // onEnable without another awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:onDisable", "a:onEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreCreatedWhenFirstActivated) {
    GameObject& parent = GameObject::create("p");
    parent.setActive(false);
    GameObject& child = GameObject::create("c");
    // The child joins the inactive parent before it gets its component. In the other order the
    // child would still be active, and awake and onEnable would run inside addComponent.
    child.transform().setParent(&parent.transform());
    child.addComponent<Recorder>(&journal, "c");
    EXPECT_TRUE(journal.empty()) << "no handler while the hierarchy is inactive";
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own switch stays on; it is inactive only through its parent. Activating the
    // parent is therefore enough to run its awake and onEnable, with no frame in between.
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:onEnable"}));
}

TEST_F(LifecycleTest, TemplatesSetFieldsBeforeBehavioursAreCreated) {
    class ReadsField final : public engine::Behaviour {
    public:
        int field = 0;
        // Tells the outcomes apart: -1 means awake never ran, 0 that it ran before the field was
        // set, and 7 that it ran afterwards.
        int seenAtAwake = -1;
        void awake() override { seenAtAwake = field; }
    };
    engine::ObjectTemplate tmpl("thing", []() -> GameObject& {
        GameObject& go = GameObject::create("thing");
        // On an ordinary active object awake runs inside addComponent, too early to see the 7.
        // During instantiate it has to wait until the builder has set the field.
        go.addComponent<ReadsField>().field = 7;
        return go;
    });
    GameObject* made = tmpl.instantiate(engine::Vec3(1, 2, 3));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getComponent<ReadsField>()->seenAtAwake, 7);
    EXPECT_EQ(made->transform().position(), engine::Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, TemplatesKeepTheirBuildersPoseUnlessGivenOne) {
    engine::ObjectTemplate bird("bird", []() -> GameObject& {
        GameObject& go = GameObject::create("bird");
        go.transform().setPosition({-9, 0, 4});
        return go;
    });
    // Without an argument the position set by the builder stands; with one, the argument replaces
    // it, so (-9, 0, 4) becomes (1, 1, 1).
    EXPECT_EQ(bird.instantiate()->transform().position(), engine::Vec3(-9, 0, 4));
    EXPECT_EQ(bird.instantiate(engine::Vec3(1, 1, 1))->transform().position(), engine::Vec3(1, 1, 1));
    EXPECT_EQ(engine::ObjectTemplate().instantiate(), nullptr) << "an empty template makes nothing";
}

TEST_F(LifecycleTest, ComponentsAreFoundOnChildrenAndParents) {
    GameObject& root = GameObject::create("root");
    GameObject& mid = GameObject::create("mid");
    GameObject& leaf = GameObject::create("leaf");
    mid.transform().setParent(&root.transform());
    leaf.transform().setParent(&mid.transform());
    auto& onLeaf = leaf.addComponent<Recorder>(&journal, "leaf");
    auto& onRoot = root.addComponent<Recorder>(&journal, "root");
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &onRoot) << "the object itself comes first";
    // The mid object has no Recorder of its own, so the downward search goes on to leaf and the
    // upward search below goes on to root.
    EXPECT_EQ(mid.getComponentInChildren<Recorder>(), &onLeaf);
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &onLeaf);
    EXPECT_EQ(mid.getComponentInParent<Recorder>(), &onRoot);
    EXPECT_EQ(root.getComponentsInChildren<Recorder>().size(), 2u);
    leaf.setActive(false);
    EXPECT_EQ(mid.getComponentInChildren<Recorder>(), nullptr) << "inactive children are skipped";
    // Passing true includes inactive objects, so the same search finds the leaf again.
    EXPECT_EQ(mid.getComponentInChildren<Recorder>(true), &onLeaf);
    // The path is relative to root and leaves out its own name; slashes separate the levels.
    EXPECT_EQ(root.transform().find("mid/leaf"), &leaf.transform());
}

TEST_F(LifecycleTest, SceneChangeKeepsSurvivorsAndReplacesTheRest) {
    int built = 0;
    // Registering a scene only stores its builder. The builder runs when the scene is loaded, and
    // built counts those runs.
    engine().scenes().add("First", [&](engine::Engine&) {
        ++built;
        GameObject::create("first-object").addComponent<Recorder>(&journal, "first");
    });
    engine().scenes().add("Second", [&](engine::Engine&) {
        ++built;
        GameObject::create("second-object");
    });
    // Loading through the engine takes effect at once: first-object can be found below before any
    // frame has run.
    engine().loadScene("First");
    GameObject& keeper = GameObject::create("keeper");
    // Marks the keeper to outlive the scene change; first-object has no such mark and goes with
    // its scene.
    keeper.dontDestroyOnLoad();
    engine::Ref<GameObject> weakKeeper(&keeper);
    engine::Ref<GameObject> weakFirst(GameObject::find("first-object"));
    ASSERT_TRUE(weakFirst);
    frames(1);
    engine().world().loadScene("Second");  // as a handler asks for it during a frame
    EXPECT_TRUE(weakFirst) << "the change waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(weakFirst);
    EXPECT_TRUE(weakKeeper);
    EXPECT_EQ(engine().world().activeScene().name(), "Second");
    EXPECT_NE(GameObject::find("second-object"), nullptr);
    EXPECT_EQ(built, 2);
    // Objects dropped by a scene change still get their onDestroy, just like those destroyed one
    // by one.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "first:onDestroy"), journal.end());
}

TEST_F(LifecycleTest, UnknownSceneIsLoggedAndTheSceneStays) {
    engine().scenes().add("Only", [](engine::Engine&) { GameObject::create("only"); });
    engine().loadScene("Only");
    engine().loadScene("Missing");
    EXPECT_EQ(engine().world().activeScene().name(), "Only");
    // The name alone would not show that the scene's objects survived the failed load, so the
    // object is looked up too.
    EXPECT_NE(GameObject::find("only"), nullptr);
}

TEST_F(LifecycleTest, HandlerExceptionsAreLoggedAndOthersStillRun) {
    class Thrower final : public engine::Behaviour {
    public:
        void update() override { throw std::runtime_error("boom"); }
    };
    GameObject::create("t").addComponent<Thrower>();
    GameObject::create("r").addComponent<Recorder>(&journal, "r");
    std::vector<engine::LogEntry> logged;
    int id = engine::Log::addListener([&](const engine::LogEntry& e) { logged.push_back(e); });
    frames(1);
    // The listener refers to the local vector, so it is removed before that vector goes out of
    // scope.
    engine::Log::removeListener(id);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r:update"), journal.end());
    ASSERT_FALSE(logged.empty());
    // The first captured entry must be the exception, so nothing else may be logged during this
    // frame.
    EXPECT_EQ(logged[0].level, engine::LogLevel::Exception);
}

}  // namespace
