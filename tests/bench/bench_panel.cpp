// One full redraw of the panel (picture, 40 characters, 3 lights) beside one plain blit of the
// panel picture, in the same window and run. Needs a display (scripts/bench.sh runs under Xvfb
// with Mesa's software renderer). core_share_at_25fps is the process CPU time (all threads)
// that 25 frames a second cost, as a share of one core.
#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/HWNDWrapper.h"
#include "host/Log.h"
#include "panel/ExternalPanel.h"
#include "platform/fs.h"
#include "platform/native_window.h"

namespace {

namespace fs = std::filesystem;

std::string Generated(const char* name) {
    return std::string(WAVORY_BUILD_DIR) + "/sim/plugins/wavory_files/" + name;
}

// A simulator directory with the panel's pictures and a panel window made in it, lit and full.
struct PanelFixture {
    PanelFixture() {
        directory = fs::temp_directory_path() / "wavory_bench_panel";
        fs::create_directories(directory / "plugins" / "wavory_files");
        for (const char* name : {"TELVARadioPanel.png", "TELVA-2_5x7_alpha.png"})
            fs::copy_file(Generated(name), directory / "plugins" / "wavory_files" / name,
                          fs::copy_options::overwrite_existing);
        platform::SetCurrentDirectory(directory.string());
        LoggerInitAt((directory / "wavory.log").string());
        HWNDWrapper::RegisterWindowClass();
        panel = std::make_unique<ExternalPanel>();
        HWNDSize size = ExternalPanel::GetPanelSize();
        panel->Create(L"", platform::WS_POPUP, platform::WS_EX_LAYERED, 0, 0, size.w, size.h, 0);
        panel->SetRowText(0, L"CD 1   2/ 12    3:07");
        panel->SetRowText(1, L"Zażółć gęślą jaźń ÄÖ");
        for (int led = 0; led < 3; ++led) panel->SetLED(led, true);
        window = std::make_unique<sf::RenderWindow>(sf::VideoMode(size.w, size.h), "bench",
                                                    sf::Style::None);
        picture.loadFromFile(Generated("TELVARadioPanel.png"));
        sprite.setTexture(picture, true);
    }
    ~PanelFixture() {
        window.reset();
        panel.reset();
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    fs::path directory;
    std::unique_ptr<ExternalPanel> panel;
    std::unique_ptr<sf::RenderWindow> window;
    sf::Texture picture;
    sf::Sprite sprite;
};

PanelFixture& Fixture() {
    static PanelFixture fixture;
    return fixture;
}

void RunFrames(benchmark::State& state, const std::function<void(sf::RenderWindow&)>& draw) {
    if (!platform::HasDisplay()) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    PanelFixture& fixture = Fixture();
    std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        draw(*fixture.window);
        fixture.window->display();
    }
    double cpuPerFrame =
        double(std::clock() - cpuStart) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["core_share_at_25fps"] = cpuPerFrame * 25.0;
}

void BM_PanelRedraw(benchmark::State& state) {
    RunFrames(state, [](sf::RenderWindow& window) { Fixture().panel->DrawFrame(window); });
}

void BM_PlainBlitOfThePicture(benchmark::State& state) {
    RunFrames(state, [](sf::RenderWindow& window) {
        window.clear(sf::Color::Black);
        window.draw(Fixture().sprite);
    });
}

BENCHMARK(BM_PlainBlitOfThePicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
