// Controllers, retargetable bridges and timeline edit proxies; the edit
// gestures, initial values and units they pass on.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "params/automatable_parameter_server.h"
#include "params/bridge_parameter.h"
#include "params/parameter_controller.h"
#include "params/parameter_host.h"
#include "params/zparam.h"
#include "recorder.h"

namespace {

using Heard = std::vector<std::pair<float, Parameter*>>;

// Keeps every ParameterChanged call as a (value, parameter) pair, so each test can check which
// writes reach a bound controller and how often.
struct Control : ParameterController {
  Heard heard;
  void ParameterChanged(float value, Parameter* which) override { heard.emplace_back(value, which); }
};

// One controller bound to two parameters with different ranges, inverted, then unbound from one of
// them.
TEST(ParameterController, WritesInvertedAndUnbinds) {
  Parameter p("P", 0.0f, 10.0f), q("Q", 0.0f, 1.0f);
  Recorder other;
  p.Subscribe(&other);
  {
    Control c;
    c.Bind(&p);
    c.Bind(&q);
    c.SetInverted(true);
    // Inverted, a normalized 0.25 becomes 0.75 of each range: 7.5 on p's 0 to 10 and 0.75 on q's 0
    // to 1.
    c.SetNormalized(0.25f);
    EXPECT_EQ(p.rawValue(), 7.5f);
    EXPECT_EQ(q.rawValue(), 0.75f);
    EXPECT_TRUE(c.heard.empty());  // its own write is not reported to it
    EXPECT_EQ(other.heard, (Heard{{7.5f, &p}}));

    // A write made elsewhere reaches the controller because Bind subscribed it to p.
    p.SetValue(1.0f);
    EXPECT_EQ(c.heard, (Heard{{1.0f, &p}}));

    // After Unbind, q keeps its own 0.1, inverted 1.0 puts p at 0, and heard stays at one entry.
    c.Unbind(&q);
    q.SetValue(0.1f);
    c.SetNormalized(1.0f);
    EXPECT_EQ(q.rawValue(), 0.1f);
    EXPECT_EQ(p.rawValue(), 0.0f);
    EXPECT_EQ(c.heard.size(), 1u);
    EXPECT_EQ(c.boundParameters(), std::vector<Parameter*>{&p});
  }
  // Once c is destroyed at the end of the scope, only other is still subscribed to p, and q has no
  // listeners.
  EXPECT_EQ(p.listeners(), std::vector<ParamUpdateListener*>{&other});
  EXPECT_TRUE(q.listeners().empty());
}

// Without a target, every setter answers 0 and reaches no listener, and every getter gives zero,
// false or an empty name.
TEST(BridgeParameter, WithoutTargetIsInert) {
  BridgeParameter bridge;
  Recorder r;
  bridge.Subscribe(&r);
  EXPECT_EQ(bridge.SetValue(3.0f), 0.0f);
  EXPECT_EQ(bridge.SetNormalized(0.5f, nullptr), 0.0f);
  bridge.SetBool(true);
  bridge.NotifyListeners();
  EXPECT_TRUE(r.heard.empty());
  EXPECT_EQ(bridge.GetNormalized(), 0.0f);
  EXPECT_EQ(bridge.GetTargetValue(), 0.0f);
  EXPECT_EQ(bridge.GetMaximum(), 0.0f);
  EXPECT_FALSE(bridge.GetBool());
  EXPECT_TRUE(bridge.GetName().empty());
}

TEST(BridgeParameter, DelegatesNotifiesTwiceAndRetargets) {
  Parameter unison("Unison", 1.0f, 8.0f, Parameter::kInteger, 1);
  Parameter release("Release", 0.0f, 2.0f, Parameter::kContinuous, 0, Parameter::kCubic);
  BridgeParameter bridge;
  Recorder r;
  bridge.Subscribe(&r);
  bridge.SetTarget(&unison);
  EXPECT_EQ(bridge.GetName(), "Unison");
  EXPECT_TRUE(bridge.HasName("Unison"));
  EXPECT_TRUE(bridge.IsInteger());
  EXPECT_EQ(bridge.GetStorageKind(), 1);
  EXPECT_EQ(bridge.GetMinimum(), 1.0f);
  EXPECT_EQ(bridge.GetMaximum(), 8.0f);

  // Once from the controller part, once with the value SetValue answered.
  EXPECT_EQ(bridge.SetValue(2.5f), 3.0f);
  // The integer target rounds 2.5 up to 3, and SetValue returns that 3; both notifications carry
  // it.
  EXPECT_EQ(unison.rawValue(), 3.0f);
  EXPECT_EQ(r.heard, (Heard{{3.0f, &bridge}, {3.0f, &bridge}}));
  r.heard.clear();
  // SetBool follows the same double path and is reported as 1.
  bridge.SetBool(true);
  EXPECT_EQ(r.heard, (Heard{{1.0f, &bridge}, {1.0f, &bridge}}));
  r.heard.clear();

  // A control bound to the bridge moves the target and hears it back once.
  Control knob;
  knob.Bind(&bridge);
  // Normalized 1.0 is the top of Unison's 1 to 8 range; through a controller the recorder hears
  // the 8 only once.
  knob.SetNormalized(1.0f);
  EXPECT_EQ(unison.rawValue(), 8.0f);
  EXPECT_EQ(r.heard, (Heard{{8.0f, &bridge}}));
  EXPECT_EQ(knob.heard, (Heard{{8.0f, &bridge}}));
  EXPECT_FLOAT_EQ(bridge.GetNormalized(), 1.0f);
  EXPECT_EQ(bridge.GetTargetValue(), 8.0f);

  // Retargeting moves the bridge's subscription from unison to release, as the listener checks
  // below confirm.
  bridge.SetTarget(&release);
  r.heard.clear();
  unison.SetValue(5.0f);
  EXPECT_TRUE(r.heard.empty());  // the old target is no longer heard
  release.SetValue(0.25f);
  EXPECT_EQ(r.heard, (Heard{{0.25f, &bridge}}));
  EXPECT_EQ(bridge.GetTargetValue(), 0.25f);
  EXPECT_FLOAT_EQ(bridge.Denormalize(0.5f), 0.25f);  // the target's cubic curve
  knob.SetNormalized(0.0f);
  EXPECT_EQ(release.rawValue(), 0.0f);
  EXPECT_EQ(unison.listeners().size(), 0u);
  knob.Unbind(&bridge);
  {
    // A second bridge aimed at release and destroyed at once leaves release with only the first
    // bridge as listener.
    BridgeParameter shortLived;
    shortLived.SetTarget(&release);
  }
  EXPECT_EQ(release.listeners(), std::vector<ParamUpdateListener*>{&bridge});
}

// What the host hears, in order: 'b' begin, 'a' automation, 'e' end.
struct GestureServer : AutomatableParameterServer {
  std::vector<std::pair<char, int>> heard;
  void NotifyHost(int index, float) override { heard.emplace_back('a', index); }
  void NotifyHostGesture(int index, bool begin) override {
    heard.emplace_back(begin ? 'b' : 'e', index);
  }
};

// Two automatable parameters, one plain one, a bridge moved from one target to the other
// mid-gesture, and doubled begin and end calls.
TEST(ParameterController, AGestureEndsWhereItBeganThroughABridgeRetargetedMeanwhile) {
  GestureServer server;
  Parameter drive("Drive", 0.0f, 1.0f), cutoff("Cutoff", 20.0f, 22000.0f),
      local("Local", 0.0f, 1.0f);
  // AddAutomatable order sets the indices the host hears: drive is 0 and cutoff is 1.
  server.AddAutomatable(&drive);
  server.AddAutomatable(&cutoff);
  cutoff.SetDisplayUnit("Hz");
  drive.SetFormatter(value_format::Percent());
  BridgeParameter bridge;
  bridge.SetTarget(&cutoff);
  EXPECT_EQ(bridge.GetDisplayUnit(), "Hz");
  Control knob;
  knob.Bind(&bridge);
  knob.Bind(&local);  // not automatable: silent
  // The gesture opens on the bridge's target at that moment, cutoff, so the begin names index 1.
  knob.BeginGesture();
  knob.BeginGesture();  // already open: nothing more
  knob.SetNormalized(0.5f);
  // The next automation goes to drive, index 0, but the end still names cutoff; of the two
  // EndGesture calls, only one end reaches the host.
  bridge.SetTarget(&drive);
  knob.SetNormalized(0.25f);
  EXPECT_EQ(bridge.Display().Joined(), "25.0 %");  // the target's own text
  knob.EndGesture();
  knob.EndGesture();
  EXPECT_EQ(server.heard,
            (std::vector<std::pair<char, int>>{{'b', 1}, {'a', 1}, {'a', 0}, {'e', 1}}));
}

// Proxy values come from stored, each write is logged as (group, index, value), and host gathers
// the proxies it registers.
struct FakeOwner : TimelineEditOwner {
  ParameterHost host;
  float stored = 0.0f;
  std::vector<std::tuple<int, int, float>> writes;
  float ReadProxyValue(const ZParam&) override { return stored; }
  void WriteProxyValue(ZParam& proxy, float value) override {
    writes.emplace_back(proxy.group(), proxy.index(), value);
  }
  ParameterHost& proxyHost() override { return host; }
};

TEST(ZParam, ReadsAndWritesThroughItsOwner) {
  FakeOwner owner;
  ZParam steps, pan;
  // The logged writes show steps as group 3, index 1 and pan as group 1, index 2.
  steps.Init(owner, 3, 1, 0.0f, 2.0f, Parameter::kInteger);
  // pan's range runs from 1 down to -1, so it is not ascending and starts at 1.
  pan.Init(owner, 1, 2, 1.0f, -1.0f, Parameter::kContinuous);
  EXPECT_EQ(steps.GetStorageKind(), 1);
  EXPECT_TRUE(steps.GetName().empty());
  EXPECT_EQ(steps.owner(), &owner.host);
  EXPECT_EQ(owner.host.parameters(1), (std::vector<Parameter*>{&steps, &pan}));
  EXPECT_EQ(pan.rawValue(), 1.0f);
  EXPECT_EQ(pan.previousValue(), 1.0f);
  EXPECT_FALSE(pan.IsAscending());

  owner.stored = 1.5f;  // rounded half up and kept
  // 1.5 rounds to 2, the top of 0 to 2, hence normalized 1.
  EXPECT_FLOAT_EQ(steps.GetNormalized(), 1.0f);
  EXPECT_EQ(steps.rawValue(), 2.0f);

  Recorder r;
  steps.Subscribe(&r);
  owner.stored = 0.4f;
  owner.host.NotifyParameters(1, false);  // a refresh is not written back
  EXPECT_TRUE(owner.writes.empty());
  // The refresh re-reads 0.4: the integer steps rounds it to 0, while continuous pan keeps 0.4.
  EXPECT_EQ(r.heard.front(), std::make_pair(0.0f, static_cast<Parameter*>(&steps)));
  EXPECT_EQ(pan.rawValue(), 0.4f);

  // 1.2 is written as 1; pan's normalized 0.75 on 1 to -1 gives 1 + 0.75 × (-2) = -0.5.
  steps.SetValue(1.2f);
  pan.SetNormalized(0.75f, &r);
  EXPECT_EQ(owner.writes,
            (std::vector<std::tuple<int, int, float>>{{3, 1, 1.0f}, {1, 2, -0.5f}}));
  EXPECT_EQ(r.heard.back(), std::make_pair(1.0f, static_cast<Parameter*>(&steps)));

  steps.SetCurve(Parameter::kCubic);
  steps.SetType(Parameter::kContinuous);
  owner.stored = 0.25f;
  // On the cubic curve, 0.25 is 0.125 of the 0 to 2 range, and the cube root of 0.125 is 0.5.
  EXPECT_FLOAT_EQ(steps.GetNormalized(), 0.5f);

  // Its initial value is the owner's value when stamped, not what it holds.
  owner.stored = 0.75f;
  owner.host.StampInitialValues();
  owner.stored = 0.1f;
  EXPECT_FLOAT_EQ(steps.GetInitialValue(), 0.75f);
  EXPECT_FLOAT_EQ(steps.CurrentValue(), 0.1f);
}

}  // namespace
