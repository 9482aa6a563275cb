/*
 * Runs Dear ImGui in a context of its own and draws its output with the engine's rasterizer. The
 * constructor prepares the context and font texture, and attach() subscribes drawInto() to the
 * overlay pass. After each update, afterUpdate() feeds the input, runs the panels and leaves
 * finished draw data in the context; drawInto() later turns that data into engine vertices,
 * flipping it from top-down to bottom-up. Work on ImGui state happens with context_ current, and
 * the context that was current before is put back afterwards. frameReady_ tells readers that draw
 * data exists, and idle_ lets frames be skipped while no panel is registered.
 */
#include "engine/ui/immediate/immediate_ui_module.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/draw_state.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_module.h"
#include "engine/render/texture_2d.h"

namespace engine {
namespace {

// The keys text fields and lists need, by ImGui's key slots (indices into io.KeysDown).
struct KeySlot {
    // Position in io.KeyMap; the entry stored there says which element of io.KeysDown holds the
    // key's state.
    ImGuiKey imgui;
    // The engine's key, whose numeric value, through slotOf(), is that element of io.KeysDown.
    KeyCode key;
};
// The letters serve ImGui's text shortcuts (select all, copy, paste, cut, redo, undo). Typed
// characters do not come through this table but through textInput() in feedInput().
constexpr KeySlot kKeySlots[] = {
    {ImGuiKey_Tab, KeyCode::Tab},           {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
    {ImGuiKey_RightArrow, KeyCode::RightArrow}, {ImGuiKey_UpArrow, KeyCode::UpArrow},
    {ImGuiKey_DownArrow, KeyCode::DownArrow}, {ImGuiKey_PageUp, KeyCode::PageUp},
    {ImGuiKey_PageDown, KeyCode::PageDown}, {ImGuiKey_Home, KeyCode::Home},
    {ImGuiKey_End, KeyCode::End},           {ImGuiKey_Delete, KeyCode::Delete},
    {ImGuiKey_Backspace, KeyCode::Backspace}, {ImGuiKey_Space, KeyCode::Space},
    {ImGuiKey_Enter, KeyCode::Return},      {ImGuiKey_Escape, KeyCode::Escape},
    {ImGuiKey_A, KeyCode::A},               {ImGuiKey_C, KeyCode::C},
    {ImGuiKey_V, KeyCode::V},               {ImGuiKey_X, KeyCode::X},
    {ImGuiKey_Y, KeyCode::Y},               {ImGuiKey_Z, KeyCode::Z},
};

// The constructor's key map and feedInput() must agree on this numbering. The result is used as an
// index unchecked, so a key added to kKeySlots needs a value that fits io.KeysDown.
int slotOf(KeyCode key) {
    return static_cast<int>(key);
}

// Red is in the lowest byte and alpha in the highest: 0x80FF0000 gives red 0, green 0, blue 1 and
// alpha 128/255, about 0.5.
Color colorOf(ImU32 packed) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>(packed & 0xFF) * k, static_cast<float>((packed >> 8) & 0xFF) * k,
            static_cast<float>((packed >> 16) & 0xFF) * k, static_cast<float>((packed >> 24) & 0xFF) * k};
}

// ImGui's clip rectangle (top-left origin) as target pixels from the bottom-left.
RectInt clipOf(const ImVec4& clip, int targetHeight) {
    // Edges round outwards so that partly covered pixels are kept. With a target height of 600,
    // the clip (10.4, 20.6, 50.2, 80.1) becomes x 10 to 51 and rows 20 to 81 from the top, which
    // is returned as x 10, y 519, width 41, height 61.
    const int x0 = std::max(0, static_cast<int>(std::floor(clip.x)));
    const int x1 = static_cast<int>(std::ceil(clip.z));
    const int top = std::max(0, static_cast<int>(std::floor(clip.y)));
    const int bottom = std::min(targetHeight, static_cast<int>(std::ceil(clip.w)));
    // A clip lying wholly outside the top, bottom or left edge would give a negative extent; it
    // becomes 0 instead.
    return {x0, targetHeight - bottom, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

}  // namespace

ImmediateUiModule::ImmediateUiModule(std::filesystem::path fontFile, float fontPixels)
    : fontFile_(std::move(fontFile)), fontPixels_(fontPixels), alive_(std::make_shared<bool>(true)) {
    // Read before CreateContext(), which makes the new context current when there was none; the
    // last line can then restore exactly what the caller had.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file in the working folder
    io.LogFilename = nullptr;
    io.BackendPlatformName = "splashcanvas";
    io.BackendRendererName = "splashcanvas-rasterizer";
    for (const KeySlot& slot : kKeySlots) io.KeyMap[slot.imgui] = slotOf(slot.key);
    ImGui::StyleColorsDark();
    // Works on the current context's IO, so context_ must be current here, and ImGui needs the
    // atlas built before the first NewFrame().
    buildFontAtlas();
    ImGui::SetCurrentContext(previous);
}

// The context goes first, while the texture whose address it holds still exists. The members
// follow, and with alive_ gone the overlay subscription made in attach() does nothing.
ImmediateUiModule::~ImmediateUiModule() {
    ImGui::DestroyContext(context_);
}

void ImmediateUiModule::buildFontAtlas() {
    ImGuiIO& io = ImGui::GetIO();
    std::error_code ignored;
    // The error_code overload does not throw; a path that cannot be examined counts as no file and
    // leads to ImGui's own font.
    if (!fontFile_.empty() && std::filesystem::is_regular_file(fontFile_, ignored)) {
        if (!io.Fonts->AddFontFromFileTTF(fontFile_.string().c_str(), fontPixels_)) {
            Log::warning(concat("The console font could not be read: ", fontFile_.string()));
            io.Fonts->AddFontDefault();
        }
    } else {
        io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels belong to the atlas, four bytes each, and must be copied before ClearTexData()
    // below releases them.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    fontAtlas_ = std::make_unique<Texture2D>(width, height, TextureFormat::RGBA32, false);
    fontAtlas_->setFilterMode(FilterMode::Point);
    // Texture rows run bottom-up; ImGui's atlas runs top-down.
    std::vector<Color> colors(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With a height of 64, texture row 0 takes atlas row 63. drawInto() flips the v coordinate
        // to match, so the two must change together.
        const unsigned char* row = pixels + static_cast<std::size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
            colors[static_cast<std::size_t>(y) * width + x] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f,
                                                                p[3] / 255.0f};
        }
    }
    fontAtlas_->setPixels(std::move(colors));
    fontAtlas_->apply(false);
    // ImGui hands this pointer back as the TextureId of its draw commands, and drawInto() casts it
    // to a Texture2D again. Replacing fontAtlas_ therefore means setting the id anew.
    io.Fonts->SetTexID(static_cast<ImTextureID>(fontAtlas_.get()));
    io.Fonts->ClearTexData();
}

void ImmediateUiModule::attach(Engine& engine) {
    engine_ = &engine;
    if (RenderModule* render = engine.findModule<RenderModule>()) {
        // The subscription holds a bare `this`, so the callback also carries a weak pointer and
        // checks it before touching the module.
        std::weak_ptr<bool> alive = alive_;
        render->overlays().subscribe([this, alive](RenderTarget& target) {
            if (alive.lock()) drawInto(target);
        });
    } else {
        Log::warning("The immediate-mode interface has no drawing module to draw with");
    }
}

// Ids start at 1 and only count up, so the id of a removed panel is not handed out again.
int ImmediateUiModule::addPanel(Panel panel) {
    panels_.push_back({nextId_, std::move(panel)});
    return nextId_++;
}

// An unknown id removes nothing. A panel removed by another one during afterUpdate() may still run
// in that frame, because the loop there walks a copy.
void ImmediateUiModule::removePanel(int id) {
    std::erase_if(panels_, [id](const Entry& e) { return e.id == id; });
}

void ImmediateUiModule::withContext(const std::function<void()>& work) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    work();
    ImGui::SetCurrentContext(previous);
}

// Expects context_ to be current and engine_ to be set; afterUpdate() sees to both before
// NewFrame().
void ImmediateUiModule::feedInput() {
    ImGuiIO& io = ImGui::GetIO();
    const int width = std::max(1, engine_->screenWidth());
    const int height = std::max(1, engine_->screenHeight());
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui needs a time step above zero, which a frame of no measured length would not give.
    io.DeltaTime = std::max(1e-4f, engine_->clock().unscaledDeltaTime());
    InputModule* input = engine_->findModule<InputModule>();
    // Cleared before the check for an input module, so that without one no key, button or wheel
    // movement stays on from an earlier frame.
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    io.MouseDown[0] = false;
    io.MouseWheel = 0.0f;
    if (!input) return;
    // The mouse (finger 0) or the first finger is the pointer; positions come bottom-up.
    const Vec2 mouse = input->mousePosition();
    // On a screen 600 high, a pointer 50 above the bottom is 550 below the top.
    io.MousePos = ImVec2(mouse.x, static_cast<float>(height) - mouse.y);
    for (const Touch& t : input->rawTouches()) {
        io.MousePos = ImVec2(t.position.x, static_cast<float>(height) - t.position.y);
        // A touch that ended or was cancelled still moves the pointer but counts as released, so
        // ImGui sees the release at the place where it happened.
        io.MouseDown[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        break;
    }
    io.MouseWheel = input->rawMouseScrollDelta().y;
    for (const KeySlot& slot : kKeySlots) io.KeysDown[slotOf(slot.key)] = input->rawKey(slot.key);
    io.KeyCtrl = input->rawKey(KeyCode::LeftControl) || input->rawKey(KeyCode::RightControl);
    io.KeyShift = input->rawKey(KeyCode::LeftShift) || input->rawKey(KeyCode::RightShift);
    io.KeyAlt = input->rawKey(KeyCode::LeftAlt) || input->rawKey(KeyCode::RightAlt);
    if (!input->textInput().empty()) io.AddInputCharactersUTF8(input->textInput().c_str());
}

void ImmediateUiModule::afterUpdate() {
    if (!engine_) return;
    // idle_ starts out false and is set only by a frame built without panels, so after the last
    // panel goes at least one more frame is built to let ImGui release what it held.
    if (panels_.empty() && idle_) {
        // No panel and nothing held over from the last one: a frame would draw nothing and
        // capture nothing, so it is not built (ImGui's frame costs as much as a small scene).
        setInputCaptured(false);
        return;
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    feedInput();
    ImGui::NewFrame();
    // A panel may remove itself (or add another) while it is built.
    const std::vector<Entry> panels = panels_;
    for (const Entry& entry : panels) {
        // Catching per panel lets the remaining panels run and makes sure Render() and the context
        // restore below are still reached.
        try {
            entry.panel();
        } catch (const std::exception& e) {
            Log::exception(concat("Console panel: ", e.what()));
        }
    }
    // Closes the frame begun by NewFrame(); the draw data stays readable for drawInto() and
    // lastTriangleCount() until the next one begins.
    ImGui::Render();
    frameReady_ = true;
    ++framesBuilt_;
    const ImGuiIO& io = ImGui::GetIO();
    // Text input counts only while a panel exists, so a text field that vanished with its panel
    // does not keep the keys from the game. A held pointer counts either way.
    setInputCaptured(io.WantCaptureMouse || (io.WantTextInput && !panels_.empty()));
    // A pointer held down since a panel closed stays ImGui's until released: keep building.
    idle_ = panels_.empty() && !io.WantCaptureMouse && !io.WantTextInput;
    ImGui::SetCurrentContext(previous);
}

// capturesInput_ takes the input even when ImGui asks for none. Needs engine_ set.
void ImmediateUiModule::setInputCaptured(bool byPanels) {
    if (InputModule* input = engine_->findModule<InputModule>()) input->setCaptured(capturesInput_ || byPanels);
}

// Three indices make a triangle, so 36 indices count as 12. Gives 0 before the first frame.
int ImmediateUiModule::lastTriangleCount() const {
    if (!frameReady_) return 0;
    int triangles = 0;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (const ImDrawData* data = ImGui::GetDrawData()) triangles = data->TotalIdxCount / 3;
    ImGui::SetCurrentContext(previous);
    return triangles;
}

void ImmediateUiModule::drawInto(RenderTarget& target) {
    // Draw data of the last frame outlives its panels, so an empty panel list must stop the
    // drawing too.
    if (!frameReady_ || panels_.empty()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->TotalIdxCount == 0) {
        ImGui::SetCurrentContext(previous);
        return;
    }
    Rasterizer& rasterizer = engine_->module<RenderModule>().rasterizer();
    const int w = target.width();
    const int h = target.height();
    // ImGui's coordinates are display points from the top-left; a target of another size (a
    // screenshot) is scaled to fit.
    const float sx = static_cast<float>(w) / std::max(1.0f, data->DisplaySize.x);
    const float sy = static_cast<float>(h) / std::max(1.0f, data->DisplaySize.y);
    const glm::mat4 projection = Rasterizer::screenProjection(w, h);
    // Declared outside the loops so that their storage is reused from one list and command to the
    // next.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        vertices.resize(static_cast<std::size_t>(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            // For a display of 800x600 drawn into 1600x1200 both scales are 2, and a vertex 100
            // below the top lands at 1200 - 200 = 1000 from the bottom.
            vertices[static_cast<std::size_t>(i)] = {{v.pos.x * sx, static_cast<float>(h) - v.pos.y * sy, 0.0f},
                                                     {v.uv.x, 1.0f - v.uv.y},
                                                     colorOf(v.col)};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // A command with a callback carries no triangles of its own; such callbacks are not
            // run here.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const ImVec4 clip(cmd.ClipRect.x * sx, cmd.ClipRect.y * sy, cmd.ClipRect.z * sx, cmd.ClipRect.w * sy);
            const RectInt clipRect = clipOf(clip, h);
            if (clipRect.empty()) continue;
            indices.resize(cmd.ElemCount);
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // Indices count from the command's own first vertex: with IdxOffset 6, VtxOffset
                // 100 and a stored index of 3, the vertex used is 103.
                indices[i] = static_cast<std::uint32_t>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]) +
                             cmd.VtxOffset;
            }
            DrawState state;
            state.texture = static_cast<const Texture2D*>(cmd.TextureId);
            state.blend = BlendMode::Alpha;
            // Panels are layered by the order of their commands alone, so depth must neither hide
            // them nor be changed by them.
            state.depthTest = false;
            state.depthWrite = false;
            state.clip = clipRect;
            rasterizer.drawTriangles(target, projection, vertices, indices, state);
        }
    }
    ImGui::SetCurrentContext(previous);
}

}  // namespace engine
