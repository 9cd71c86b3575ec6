// The city's clock: one real second is one game minute at the default rate. It starts at a
// scene-set hour, shows "HH:MM" on its label, gives the sky its progress through the day and
// fires authored schedules once per game day when its minute comes round. A minute the clock
// jumps over (a long frame, ChangeTime) fires nothing. Keeps its own instance, not a
// singleton base; a second clock in a scene destroys its own object.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/data/Schema.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Text;
}

struct Schedule {
    std::string name;
    int hour = 0;
    int minute = 0;
    engine::EventList<> callMethod;

    static void Describe(engine::Schema<Schedule>& s);
};

class TimeManager : public UpdateFromEx {
public:
    static void Describe(engine::Schema<TimeManager>& s);

    static TimeManager* Instance() { return instance.Get(); }
    // Puts the clock at hour:minute of day 0; nothing without a clock.
    static void ChangeTime(int hour, int minute);
    // The getters need a clock; without one they answer 0.
    static int Hour();
    static int Minute();
    static void Hour(int value);    // keeps the minute; drops the seconds and the day
    static void Minute(int value);  // keeps the hour; drops the seconds and the day
    static float DayProgress();     // percent of day 0 gone; past 100 after midnight

    std::string currentTimeText;
    // Game seconds since 00:00 of day 0, never wrapped. A double, so hours of play at 60 game
    // seconds a frame-second keep their minutes (a float loses whole seconds within days).
    double counter = 0;
    int scheduleCounter = 0;                // the minute of the day last examined
    std::map<int, Schedule*> scheduleDict;  // by minute of the day; points into `scheduler`
    int initialHour = 8;
    float timeScale = 60;  // game seconds per scaled real second
    engine::Ref<engine::Text> timeDisplay;
    std::vector<Schedule> scheduler;

    void Awake() override;
    void UpdateMe() override;

private:
    static int WholeSeconds();
    static inline engine::Ref<TimeManager> instance;
    char shown_[6] = {};  // the text last put on the label
};
