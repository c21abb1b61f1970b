#include "app/render/FrameRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace hl {

FrameRenderer::FrameRenderer(const std::string& fontFile) : fonts_(fontFile), ui_(fonts_) {}

void FrameRenderer::draw(World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;  // minimised: nothing to draw on
    world.system<RenderRegistry>().setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    scene_.render(world, width, height);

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
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace hl
