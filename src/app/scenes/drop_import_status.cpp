/*
 * Copies the importer's status line into the label on each update, writing only when the text
 * differs and leaving it empty without an importer.
 */
#include "app/scenes/drop_import_status.h"

#include "app/import/drop_folder_importer.h"
#include "engine/core/engine.h"

namespace app {

void DropImportStatus::update() {
    engine::Text* text = label.get();
    if (!text) return;
    const auto* importer = engine::Engine::current().findModule<DropFolderImporter>();
    std::string status = importer ? importer->status() : std::string();
    if (text->text != status) text->text = std::move(status);
}

}  // namespace app
