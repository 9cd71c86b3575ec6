/*
 * Keeps the save file's JsonStore in the current Context, where SaveFile's static methods reach
 * it.
 */
#include "engine/save/SaveFile.h"

#include "engine/core/Context.h"

namespace engine {

namespace {
struct SaveStore {
    JsonStore store{SaveFile::kFileName, "save file"};
};
}  // namespace

JsonStore& SaveFile::Store() {
    return Context::Current().Get<SaveStore>().store;
}

}  // namespace engine
