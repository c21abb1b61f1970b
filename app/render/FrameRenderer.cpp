#include "app/render/FrameRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>

#include "app/render/Gl.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace hl {

FrameRenderer::FrameRenderer(const std::string& fontFile) : fonts_(fontFile), ui_(fonts_) {}

void FrameRenderer::draw(World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;  // minimised: nothing to draw on
    world.system<RenderRegistry>().setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    scene_.render(world, width, height);
    Clock::time_point mid;
    if (timingOn_) {
        glFinish();
        mid = Clock::now();
        timings_.sceneSeconds = std::chrono::duration<double>(mid - start).count();
    }

    ui_.prepare(world, width, height);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The UI is laid out in drawable pixels, whatever the window's own units.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    ui_.draw(world, *ImGui::GetBackgroundDrawList(), width, height);
    ImGui::Render();
    uiPass_.draw(*ImGui::GetDrawData());
    if (timingOn_) {
        glFinish();
        timings_.uiSeconds = std::chrono::duration<double>(Clock::now() - mid).count();
    }
}

}  // namespace hl
