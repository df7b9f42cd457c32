// runshot: the game's command line. Windowed by default; --headless runs with no window, no GPU
// and no audio device (tests, bots, benchmarks).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

// Fills one AppConfig from the arguments and hands it to the application. The exit code is 2 for a
// bad size, 3 for an exception from the application, and otherwise what the parser or Run() gives.
int main(int argc, char** argv) {
    // The options are bound to these variables by reference, so they must outlive the parse; an
    // option that is not given leaves its default in place.
    engine::AppConfig config;
    CLI::App cli{"runshot: a runner-shooter arcade game"};
    std::string size;
    cli.add_flag("--headless", config.headless, "no window, no GPU and no audio device");
    // Both ends of the range are allowed, so 1 is the shortest run; 0 is a parse error, not a way
    // to ask for no limit.
    cli.add_option("--frames", config.frames, "quit after N frames")->check(CLI::Range(1L, 2000000000L));
    cli.add_option("--levels", config.levels, "quit after N completed or failed levels, printing a line for each and a summary")
        ->check(CLI::Range(1, 1000000));
    // The option is kept so that --bot-shop can require it: without --autoplay that one is a parse
    // error.
    CLI::Option* autoplay = cli.add_flag("--autoplay", config.autoplay, "a bot plays through the real input and UI paths");
    cli.add_option("--bot-shop", config.botShop, "what the bot buys on the ready screens: all (what it can afford) or none")
        ->check(CLI::IsMember({"all", "none"}))
        ->needs(autoplay);
    cli.add_option("--seed", config.seed, "seed of the random generator");
    // Kept because its presence matters below, not its value: giving the default explicitly still
    // makes a window step a fixed time.
    CLI::Option* fixedDt = cli.add_option("--fixed-dt", config.fixedDt, "frame time in seconds (default 1/60): headless runs always step it, windowed runs when given")
                               ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_flag("--unpaced", config.unpaced, "a window that steps a fixed frame time draws as fast as it can, not in real time");
    cli.add_option("--data-dir", config.dataDir, "folder of the save file and logs");
    cli.add_option("--assets", config.assetsDir, "folder of the game's content (assets/)");
    cli.add_option("--log-file", config.logFile, "log file (default: <data dir>/runshot.log)");
    cli.add_option("--remote-config", config.remoteConfig, "JSON file standing in for the remote configuration");
    cli.add_option("--analytics-log", config.analyticsLog, "JSON-lines file for analytics events");
    cli.add_option("--screenshot", config.screenshot, "write the last frame as PNG");
    cli.add_option("--screenshot-at", config.screenshotsAt, "write frame N as PNG to FILE (repeatable)")->type_name("N:FILE");
    // Taken as text and split after the parse, since it packs two numbers.
    cli.add_option("--size", size, "window size WxH (default 540x960)");
    cli.add_option("--dpi", config.dpi, "dots per inch of the device the window stands for (default: unknown)")->check(CLI::Range(1.0f, 2000.0f));
    cli.add_option("--scene", config.scene, "open this scene alone (engine checks, content previews)");
    cli.add_option("--level", config.level, "open this level scene beside the first scene and the UI");
    cli.add_flag("--trace-events", config.traceEvents, "print every event-bus raise");
    cli.add_flag("--timings", config.timings, "print what the run cost when it ends: start-up, scene loads, frame times, memory");
    cli.add_option("--input", config.inputScript, "play this JSON-lines input script through the window-event path (docs/testing.md)")
        ->type_name("FILE");
    cli.add_option("--record-input", config.recordInput, "write the run's input to FILE as an input script")->type_name("FILE");
    cli.add_option("--watch", config.watches,
                   "print \"watch <frame> TARGET <value>\" whenever it changes; TARGET is ObjectPath or ObjectPath:Component.field (repeatable)")
        ->type_name("TARGET");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives as an exception too; exit() prints the matching text and
        // returns 0 for help, another code for an error.
        return cli.exit(e);
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // All three parts must be read, so "540" and "540x" are refused. Either case of x will do,
        // and each side may run from 64 to 8192.
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "--size: expected WxH such as 540x960, got \"%s\"\n", size.c_str());
            return 2;
        }
        config.width = w;
        config.height = h;
    }
    if (!config.level.empty()) config.extraScenes = {"UIScene", config.level};
    // Scripts, recordings and the bot count frames, so a window steps a fixed time per frame for them.
    config.windowFixedStep = fixedDt->count() > 0 || !config.inputScript.empty() || !config.recordInput.empty() || config.autoplay;

    try {
        // Constructed inside the try so that a failing start-up is reported like a failing run. If
        // Run() throws, the application is destroyed before the message is printed.
        engine::Application app(config);
        return app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runshot: %s\n", e.what());
        return 3;
    }
}
