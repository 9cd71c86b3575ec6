/*
 * Keeps the list of quad sources in the current Context and, for one view, has each listed source
 * append to the same output vector.
 */
#include "engine/render/QuadSources.h"

#include "engine/core/Context.h"
#include "engine/render/Registry.h"

namespace engine::QuadSources {

namespace {
struct LiveQuadSources {
    detail::LiveList<QuadSource> list;
};
detail::LiveList<QuadSource>& Live() {
    return Context::Current().Get<LiveQuadSources>().list;
}
}  // namespace

void Add(QuadSource* source, int32_t& slot) {
    Live().Add(source, slot);
}
void Remove(int32_t& slot) {
    Live().Remove(slot);
}
const std::vector<QuadSource*>& All() {
    return Live().items();
}

void AppendAll(const QuadView& view, std::vector<LineVertex>& out) {
    // Quads come out in list order, which a removal can change.
    for (const QuadSource* s : Live().items()) s->AppendQuads(view, out);
}

}  // namespace engine::QuadSources
