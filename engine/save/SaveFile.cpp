#include "engine/save/SaveFile.h"

namespace engine {

JsonStore& SaveFile::Store() {
    static JsonStore store(kFileName, "save file");
    return store;
}

}  // namespace engine
