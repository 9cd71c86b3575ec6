// The City's static ground and blocks with its navigation object, read from the scene file:
// the ground the navigation benchmarks walk on, without the city's life.
#pragma once

#include <fstream>
#include <string>

#include "engine/app/Host.h"
#include "engine/data/Json.h"

inline engine::Json CityGround() {
    std::ifstream in(engine::Host::DefaultAssetsDir() / "scenes" / "City.json");
    const engine::Json city = engine::Json::parse(in);
    engine::Json scene = {{"objects", engine::Json::array()}};
    for (const engine::Json& o : city["objects"]) {
        const std::string name = o.value("name", "");
        if (name == "Ground Collider" || name == "City Blocks (placeholder)" || name == "Navigation")
            scene["objects"].push_back(o);
    }
    return scene;
}
