// The state graph: behaviours' begin, update and end in a small authored graph, links taken
// from a hook (the rest of that state's hooks skipped), timed and parameter transitions,
// moves by name from code with the short print for a missing state, and a runaway loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/stategraph/StateGraph.h"

namespace {

// Recorders are created by the graph from its data, so a test cannot hand them a list; they reach
// it through this pointer. While it is null, nothing is recorded.
std::vector<std::string>* gTrace = nullptr;

// Writes "<tag> begin|update|end" and takes `next` at begin when set.
class Recorder : public engine::GraphBehaviour {
public:
    // These names are the keys a graph's "fields" object uses to fill the members.
    static void Describe(engine::Schema<Recorder>& s) {
        s.Field("tag", &Recorder::tag);
        s.Field("next", &Recorder::next);
    }
    std::string tag;
    engine::StateLink next;
    void OnStateBegin() override {
        Note(" begin");
        // Noted first, so the trace shows this begin before the end that the transition causes.
        // Recorders without a "next", such as a and c, pass an unset link and stay in their state.
        Transition(next);
    }
    void OnStateUpdate() override { Note(" update"); }
    void OnStateEnd() override { Note(" end"); }
    void Note(const char* what) {
        if (gTrace) gTrace->push_back(tag + what);
    }
};

const char* kScene = R"({"objects": [ { "name": "Mind", "components": [ { "type": "StateGraph" } ] } ]})";

// A leaves for B after 0.5 s, and B's first behaviour jumps on to C at its begin. C rests until
// "go" is true or "heat" exceeds 2. Loop1 and Loop2 send each other on at begin and never rest.
const char* kGraph = R"({
  "startState": "A",
  "parameters": { "go": false, "heat": 0 },
  "states": [
    { "name": "A", "behaviours": [ { "type": "Recorder", "fields": { "tag": "a" } } ],
      "transitions": [ { "to": "B", "after": 0.5 } ] },
    { "name": "B", "behaviours": [ { "type": "Recorder", "fields": { "tag": "b1", "next": "C" } },
                                  { "type": "Recorder", "fields": { "tag": "b2" } } ] },
    { "name": "C", "behaviours": [ { "type": "Recorder", "fields": { "tag": "c" } } ],
      "transitions": [ { "to": "A", "parameter": "go", "equals": true },
                       { "to": "B", "parameter": "heat", "greater": 2 } ] },
    { "name": "Loop1", "behaviours": [ { "type": "Recorder", "fields": { "tag": "l1", "next": "Loop2" } } ] },
    { "name": "Loop2", "behaviours": [ { "type": "Recorder", "fields": { "tag": "l2", "next": "Loop1" } } ] }
  ] })";

class StateGraphs : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
        // Must precede Load, which looks up each behaviour's "type" by its registered name.
        engine::GraphBehaviours::Register<Recorder>("Recorder");
        ASSERT_TRUE(t.Start(kScene));
        graph = engine::SceneObject::Find("Mind")->GetComponent<engine::StateGraph>();
        // Load returns its list of errors, so empty means success.
        ASSERT_TRUE(graph->Load(engine::Json::parse(kGraph), "test-graph").empty());
    }
    // The trace dies with the fixture; clearing the pointer keeps later recorders from writing to
    // a destroyed vector.
    void TearDown() override { gTrace = nullptr; }
    TestHost t;
    std::vector<std::string> trace;
    engine::StateGraph* graph = nullptr;
};

TEST_F(StateGraphs, HooksRunInOrderAndLinksTakenAtBeginSkipTheRestOfTheState) {
    graph->Start();  // the scene's start ran before the graph was loaded
    EXPECT_EQ(graph->currentState(), "A");
    t.Step(1, 0.1f);
    EXPECT_EQ(graph->currentState(), "A");
    for (int i = 0; i < 10 && graph->currentState() == "A"; ++i) t.Step(1, 0.1f);
    // B is passed through within the step that ends A, so the loop above never sees it and stops
    // with C current.
    EXPECT_EQ(graph->currentState(), "C");
    const auto updates = std::count(trace.begin(), trace.end(), "a update");
    EXPECT_GE(updates, 5);  // 0.5 s of 0.1 s frames
    // A range, since adding 0.1 in floating point may land just short of 0.5 and take one more
    // frame.
    EXPECT_LE(updates, 6);
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace.front(), "a begin");
    EXPECT_EQ(trace[1], "a update");
    auto end = std::find(trace.begin(), trace.end(), "a end");
    ASSERT_NE(end, trace.end());
    // The trace ends at "c begin": C was entered during the last step, and its first update comes
    // only with the next one.
    EXPECT_EQ(std::vector<std::string>(end, trace.end()),
              (std::vector<std::string>{"a end", "b1 begin", "b1 end", "c begin"}));
    // B was left from its first begin: b2 neither began nor ended.
    EXPECT_EQ(
        std::count(trace.begin(), trace.end(), "b2 begin") + std::count(trace.begin(), trace.end(), "b2 end"),
        0);
    t.Step(1, 0.1f);
    EXPECT_EQ(trace.back(), "c update");
}

TEST_F(StateGraphs, ParameterConditionsAndMovesByName) {
    graph->MoveTo("C");
    // "go" is false and "heat" is 0, so neither of C's transitions may fire.
    t.Step(2, 0.1f);
    EXPECT_EQ(graph->currentState(), "C");
    graph->SetFloat("heat", 2);
    t.Step(1, 0.1f);
    EXPECT_EQ(graph->currentState(), "C");  // not above 2
    graph->SetBool("go", true);
    t.Step(1, 0.1f);
    EXPECT_EQ(graph->currentState(), "A");

    // Cleared so that the message found below must come from this failed move, which also has to
    // leave the current state alone.
    t.ClearLog();
    EXPECT_FALSE(graph->MoveTo("Attacked"));
    EXPECT_TRUE(t.Logged("Attackedない"));
    EXPECT_EQ(graph->currentState(), "A");
}

TEST_F(StateGraphs, ARunawayLoopIsCutAndReported) {
    graph->MoveTo("Loop1");
    // No step is needed: MoveTo follows the links taken at begin itself, so the cut happens inside
    // that call.
    EXPECT_TRUE(t.Logged("loops without rest"));
    // Each pass through a loop state writes a begin and an end, so 80 lines allow about 40
    // entries.
    EXPECT_LE(trace.size(), 80u);
}

TEST(StateGraphData, UnknownBehavioursAndBadTransitionsAreErrors) {
    TestHost t;
    ASSERT_TRUE(t.Start(kScene));
    auto* graph = engine::SceneObject::Find("Mind")->GetComponent<engine::StateGraph>();
    const auto errors = graph->Load(engine::Json::parse(R"({"states": [
        { "name": "A", "behaviours": [ { "type": "NoSuchThing" } ], "transitions": [ { "after": 1 },
          { "to": "A", "parameter": "x" } ] } ]})"),
                                    "bad");
    // An unregistered behaviour type, a transition without a target, and one on an undeclared
    // parameter with no comparison. All three errors come from one Load, so it carries on past the
    // first.
    EXPECT_EQ(errors.size(), 3u);
    // The state itself is kept although its contents had errors.
    EXPECT_TRUE(graph->HasState("A"));
}

}  // namespace
