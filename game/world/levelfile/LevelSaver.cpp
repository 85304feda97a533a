/*
 * Saves the scene's marked objects as one level file. SaveLevel resolves the path, has
 * BuildContainer turn the markers into records, serialises them to text in memory, and only then
 * touches the disk. A LevelSaveError thrown at any of these steps ends in the result's error text
 * and the log rather than reaching the caller.
 */
#include "game/world/levelfile/LevelSaver.h"

#include <fstream>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "game/world/levelfile/LevelFileWriter.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"

namespace Game {

std::filesystem::path LevelSaver::OutputPath() const {
    const std::filesystem::path folder = OutputFolder.empty() ? engine::Resources::Root() / "levels" : OutputFolder;
    return folder / LevelFileName(ID);
}

LevelSaveContainer LevelSaver::BuildContainer() const {
    LevelSaveContainer container;
    container.LevelID = ID;
    std::vector<SaveableLevelObjectMono*> markers;
    // Copy: saving reads the scene only, but keep the walk independent of the root list.
    const std::vector<engine::GameObject*> roots = gameObject().scene().rootObjects();
    // Roots already queued for destruction are skipped, so an object deleted just before saving
    // leaves no record.
    for (engine::GameObject* root : roots)
        if (root && !root->destroyPending()) SaveableLevelObjectMono::CollectMarkers(*root, true, false, markers);
    container.SaveableObjectList.reserve(markers.size());
    // Records keep the order in which the walk found their markers; an exception from one Save
    // abandons the whole container.
    for (SaveableLevelObjectMono* m : markers) container.SaveableObjectList.push_back(m->Save());
    return container;
}

LevelSaveResult LevelSaver::SaveLevel() {
    LevelSaveResult result;
    result.path = OutputPath();
    try {
        const std::string text = WriteLevelJson(BuildContainer());
        std::error_code ec;
        // An existing folder is not an error here: ec is set only when the folder cannot be made.
        std::filesystem::create_directories(result.path.parent_path(), ec);
        if (ec) throw LevelSaveError("cannot create the folder " + result.path.parent_path().string() + ": " + ec.message());
        // Written beside the target and renamed over it, so a failed write never
        // leaves a half file where the level was.
        std::filesystem::path temp = result.path;
        temp += ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(text.data(), std::streamsize(text.size()));
            // Closing flushes the buffer, so the test below catches a failed open, a short write
            // and a failed flush alike. The file must also be closed before the rename, which some
            // platforms refuse on an open file.
            out.close();
            if (!out) {
                std::filesystem::remove(temp, ec);
                throw LevelSaveError("cannot write " + temp.string());
            }
        }
        std::filesystem::rename(temp, result.path, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            throw LevelSaveError("cannot replace " + result.path.string());
        }
    } catch (const LevelSaveError& e) {
        result.error = "Level " + std::to_string(ID) + " not saved: " + e.what();
        engine::Log::Error(result.error);
        return result;
    }
    result.ok = true;
    engine::Log::Info("Level ", ID, " saved to ", result.path.string());
    return result;
}

} // namespace Game
