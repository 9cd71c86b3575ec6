/*
 * Prepares the start of play: normal time speed comes first, so it is set even when the template
 * is missing and nothing is created.
 */
#include "framework/SpawnManagerContainer.h"

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/time/Time.h"

void SpawnManagerContainer::Init() {
    engine::Time::SetTimeScale(1);
    const engine::Template* t = engine::Resources::LoadTemplate(kTemplatePath);
    if (!t) {
        engine::Log::Print("ない");
        return;
    }
    engine::Instantiate(*t);
}
