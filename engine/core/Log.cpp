/*
 * Builds one line from an optional object name and the message, then offers it to the sink and to
 * stderr. The sink and the quiet flag belong to the current context, while the lowest echoed level
 * is one value for the whole process. The shorthand methods go through Write with a fixed level.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Context.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
// Where lines go; one set before the Host is made serves it too.
struct LogOutput {
    Log::Sink sink;
    bool quiet = false;
};
Log::Sink& SinkRef() {
    // The first use in a Host's context copies the fallback's block; later changes to either do
    // not reach the other.
    return Context::Current().GetInherited<LogOutput>().sink;
}
bool& QuietRef() {
    return Context::Current().GetInherited<LogOutput>().quiet;
}
LogLevel& LevelRef() {
    static LogLevel lowest = LogLevel::Info;
    return lowest;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    std::string line;
    if (context) {
        line.append(context->ObjectName());
        line.append(": ");
    }
    line.append(message);
    if (SinkRef()) SinkRef()(level, line);
    // The level test relies on LogLevel being declared from least to most severe.
    if (!QuietRef() && level >= LevelRef()) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
}

void Log::Print(std::string_view m, const Object* c) { Write(LogLevel::Debug, m, c); }
void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }
void Log::SetSink(Sink sink) { SinkRef() = std::move(sink); }
void Log::SetQuiet(bool quiet) { QuietRef() = quiet; }
void Log::SetLevel(LogLevel lowest) { LevelRef() = lowest; }

}  // namespace engine
