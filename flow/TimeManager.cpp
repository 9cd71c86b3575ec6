/*
 * Runs the in-game clock and calls authored schedules by it. Time is held as one counter of
 * in-game seconds, from which hour, minute and day progress are worked out and which the setters
 * rewrite. Awake claims the shared instance and indexes the schedules by minute of the day;
 * UpdateMe then advances the counter, refreshes the label and looks up the minute. Without an
 * instance the static getters return zero and the setters do nothing.
 */
#include "flow/TimeManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

void Schedule::Describe(engine::Schema<Schedule>& s) {
    s.Field("name", &Schedule::name);
    s.Field("hour", &Schedule::hour);
    s.Field("minute", &Schedule::minute);
    s.Field("callMethod", &Schedule::callMethod);
}

void TimeManager::Describe(engine::Schema<TimeManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("initialHour", &TimeManager::initialHour);
    s.Field("timeScale", &TimeManager::timeScale);
    s.Field("timeDisplay", &TimeManager::timeDisplay);
    s.Field("scheduler", &TimeManager::scheduler);
}

void TimeManager::Awake() {
    if (TimeManager* other = instance.Get(); other && other != this) {
        engine::Log::Print("Timeかぶったからデストロイ", this);
        engine::Destroy(owner());
        return;
    }
    instance = this;
    for (Schedule& s : scheduler) {
        s.callMethod.Resolve(this, "scheduler/" + s.name);
        const int minute = s.hour * 60 + s.minute;
        // A schedule at 8:30 gets the key 510. The map holds addresses of the entries in
        // scheduler, so these must not move afterwards.
        auto [it, added] = scheduleDict.try_emplace(minute, &s);
        // Two schedules at one minute: keep the first rather than fail at wake.
        if (!added)
            engine::Log::Warning("TimeManager: schedule \"" + s.name + "\" shares its minute with \"" +
                                     it->second->name + "\"; only the first runs",
                                 this);
    }
    counter = initialHour * 3600.0;
}

void TimeManager::UpdateMe() {
    counter += double(engine::Time::deltaTime()) * timeScale;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", Hour(), Minute());
    if (std::strcmp(text, shown_) != 0) {  // the label is laid out again only when it changes
        std::memcpy(shown_, text, sizeof shown_);
        currentTimeText = shown_;
        if (engine::Text* label = timeDisplay.Get()) label->SetText(currentTimeText);
    }
    // The counter runs on past midnight and is wrapped here: 90000 s is minute 1500, which gives
    // 60, or 01:00.
    const int m = (WholeSeconds() / 60) % 1440;
    // Limits a schedule to one call however many frames its minute lasts. Minutes jumped over
    // between two frames are not looked up.
    if (m == scheduleCounter) return;
    scheduleCounter = m;
    auto it = scheduleDict.find(m);
    if (it == scheduleDict.end()) return;
    it->second->callMethod.Invoke();
    engine::Log::Print("スケジュール：" + it->second->name, this);
}

int TimeManager::WholeSeconds() {
    TimeManager* t = instance.Get();
    return t ? int(std::trunc(t->counter)) : 0;
}

int TimeManager::Hour() {
    return WholeSeconds() / 3600 % 24;
}
int TimeManager::Minute() {
    return WholeSeconds() / 60 % 60;
}

void TimeManager::Hour(int value) {
    // Built from the new hour and the current minute alone, so seconds and past days are dropped:
    // Hour(5) at 90061 s gives 18060.
    if (TimeManager* t = instance.Get()) t->counter = value * 3600.0 + Minute() * 60.0;
}

void TimeManager::Minute(int value) {
    if (TimeManager* t = instance.Get()) t->counter = value * 60.0 + Hour() * 3600.0;
}

float TimeManager::DayProgress() {
    TimeManager* t = instance.Get();
    // A percentage of one day, not wrapped at midnight: 43200 s gives 50 and 129600 s gives 150.
    return t ? float(t->counter / 86400.0 * 100.0) : 0.0f;
}

void TimeManager::ChangeTime(int hour, int minute) {
    if (TimeManager* t = instance.Get()) t->counter = hour * 3600.0 + minute * 60.0;
}
