#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "app/render/Gl.h"
#include "app/render/UiDrawPass.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

class UiDrawPassTest : public test::WindowFixture {
protected:
    static void startFrame() {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DisplayFramebufferScale = ImVec2(1, 1);
        ImGui::NewFrame();
    }

    // Draws the frame `build` makes with ImGui's own backend, then with our
    // pass, over the same background: not a pixel may differ.
    template <typename Build>
    void expectSameAsImGuis(Build& build) {
        auto shot = [&](bool ours) {
            glViewport(0, 0, kWidth, kHeight);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.3f, 0.5f, 0.7f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            build();
            if (ours)
                frame->uiPass().draw(*ImGui::GetDrawData());
            else
                ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            Screenshot::Image img = Screenshot::capture(kWidth, kHeight);
            window->swap();
            return img;
        };
        const Screenshot::Image theirs = shot(false);
        const Screenshot::Image ours = shot(true);
        const Screenshot::Difference d = Screenshot::compare(ours, theirs, 1);
        ASSERT_TRUE(d.sameSize);
        EXPECT_EQ(d.differingPixels, 0) << "largest channel difference " << d.maxChannelDelta;
    }
};

// One frame of UI, drawn by our pass and by ImGui's own OpenGL backend over
// the same background: translucent panels stacked on each other, rounded
// and anti-aliased edges, text, a clipped region and a second draw list.
// Splitting the flat triangles from the textured ones must not change a
// pixel's blend or order.
TEST_F(UiDrawPassTest, DrawsWhatImGuisOwnBackendDraws) {
    frame->fonts().want("选择城市 Harbour");
    frame->fonts().rebuildIfNeeded();
    auto build = [&] {
        startFrame();
        ImDrawList& back = *ImGui::GetBackgroundDrawList();
        ImFont* font = frame->fonts().font();
        back.AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), IM_COL32(0, 0, 0, 160));
        back.AddRectFilled(ImVec2(20, 20), ImVec2(620, 340), IM_COL32(28, 36, 48, 240), 12);
        for (int row = 0; row < 4; ++row) {
            const float y = 60 + row * 60.0f;
            back.AddRectFilled(ImVec2(30, y), ImVec2(610, y + 50), IM_COL32(38, 52, 74, 255), 6);
            back.AddText(font, 24, ImVec2(40, y + 12), IM_COL32(240, 240, 240, 255), "选择城市 Harbour");
            back.AddCircleFilled(ImVec2(580, y + 25), 14, IM_COL32(150, 230, 160, 200));
        }
        back.PushClipRect(ImVec2(100, 100), ImVec2(300, 200), true);
        back.AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), IM_COL32(200, 60, 40, 120));
        back.AddText(font, 40, ImVec2(90, 120), IM_COL32(255, 255, 0, 255), "Harbour");
        back.PopClipRect();
        ImDrawList& fore = *ImGui::GetForegroundDrawList();
        fore.AddRect(ImVec2(300, 40), ImVec2(500, 120), IM_COL32(255, 255, 255, 230), 8, 0, 3);
        fore.AddLine(ImVec2(0, 350), ImVec2(640, 300), IM_COL32(255, 200, 0, 255), 2);
        ImGui::Render();
    };
    expectSameAsImGuis(build);
    EXPECT_GT(frame->uiPass().drawCalls(), 2) << "flat and textured runs are drawn apart";
}

// Captions each clipped to their own box, as the UI lays them out: those
// that lie inside their boxes need no scissor and share draw calls, those
// that reach past them are still cut there. The picture is ImGui's own.
TEST_F(UiDrawPassTest, TextsInsideTheirBoxesShareDrawCallsAndOverhangsAreStillCut) {
    frame->fonts().want("Harbour Depot 港湾");
    frame->fonts().rebuildIfNeeded();
    int commands = 0;
    auto build = [&] {
        startFrame();
        ImDrawList& back = *ImGui::GetBackgroundDrawList();
        ImFont* font = frame->fonts().font();
        for (int row = 0; row < 6; ++row) {
            const float y = 10 + row * 55.0f;
            back.AddRectFilled(ImVec2(20, y), ImVec2(620, y + 48), IM_COL32(38, 52, 74, 220), 6);
            // A title and a pay figure side by side in their boxes; every
            // third row's title box is too low for it.
            const float cut = row % 3 == 2 ? 14.0f : 0.0f;
            back.PushClipRect(ImVec2(30.5f, y + 4 + cut), ImVec2(330.5f, y + 44 - cut), true);
            back.AddText(font, 28, ImVec2(32, y + 10), IM_COL32(240, 240, 240, 255), "Harbour Depot 港湾");
            back.PopClipRect();
            back.PushClipRect(ImVec2(400, y + 4), ImVec2(560, y + 44), true);
            back.AddText(font, 24, ImVec2(404, y + 12), IM_COL32(255, 220, 90, 255), "Depot");
            back.PopClipRect();
            back.AddCircleFilled(ImVec2(590, y + 24), 14, IM_COL32(150, 230, 160, 200));
        }
        ImGui::Render();
        commands = 0;
        const ImDrawData& d = *ImGui::GetDrawData();
        for (int i = 0; i < d.CmdListsCount; ++i) commands += d.CmdLists[i]->CmdBuffer.Size;
    };
    expectSameAsImGuis(build);
    // Per row a panel (with the last row's circle), a title and a pay
    // figure: 19 commands. Flat and textured runs alternate; the two fitting
    // captions of a row make one draw, a cut title and the figure after it
    // two.
    EXPECT_EQ(commands, 19);
    EXPECT_EQ(frame->uiPass().drawCalls(), 4 * 2 + 2 * 3 + 1);
}

}  // namespace
}  // namespace hl
