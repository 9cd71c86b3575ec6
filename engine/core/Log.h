// Logging to stderr with a level and, when given, the name of the object it concerns.
//
// The game's own short debug prints go through Log::Print unchanged. Tests may install a sink
// to read what was logged; the sink sees every line before stderr does. Stderr shows info and
// above unless the lowest level echoed is lowered (the game's --verbose shows debug lines).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;

    static void Print(std::string_view message, const Object* context = nullptr);  // game debug print
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context);

    static void SetSink(Sink sink);         // empty to remove
    static void SetQuiet(bool quiet);       // stop echoing to stderr (the sink still sees lines)
    static void SetLevel(LogLevel lowest);  // the lowest level echoed to stderr; default Info
};

}  // namespace engine
