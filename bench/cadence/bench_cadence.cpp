// Tick cadence of the real window, measured from outside, against the machine's own limit.
//
//   bench_cadence [SECONDS] [--modes normal,extra] [--no-load]
//
// Each scenario runs in a fresh process (the start button works once per run): it shows the
// window, picks the mode, clicks the start button and runs the exercise for SECONDS (default
// 20). Meanwhile this process sleeps on an absolute periodic clock_nanosleep at the same
// interval: the best wake-up the kernel gives a thread on this machine. A run of 600 seconds
// ends by the window's own time limit. The load scenarios keep every core busy with spinning
// processes. Needs a display: Xvfb, or QT_QPA_PLATFORM=offscreen.

#include "probe.h"
#include "stats.h"

#include "elements.h"
#include "form1.h"
#include "pictures.h"
#include "style.h"

#include <QAbstractButton>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace cadence;
using namespace std::chrono_literals;

namespace {

constexpr const char *kOriginVariable = "CADENCE_SPAWNED_AT_NS";

std::int64_t nowNs()
{
    return std::chrono::duration_cast<Nanoseconds>(Clock::now().time_since_epoch()).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- The measured process ----------------------------------------------------------------

struct ChildRun
{
    ProbeApplication *app = nullptr;
    Clock::time_point spawned;
    Clock::time_point clicked;
    double cpuAtClick = 0;
    Nanoseconds period{};
    std::int64_t windowArea = 1;
    bool reported = false;
};

ChildRun &childRun()
{
    static ChildRun run;
    return run;
}

void put(std::ostringstream &out, const char *key, double value)
{
    out << ' ' << key << '=' << value;
}

void put(std::ostringstream &out, const char *prefix, const Summary &summary)
{
    const std::string name(prefix);
    out << ' ' << name << "_median=" << summary.median << ' ' << name << "_p99=" << summary.p99
        << ' ' << name << "_max=" << summary.max;
}

// Prints the figures of the run as one line. Runs once, when the run ends either way: by the
// benchmark's own stop or by the window's time limit ending the process.
void report()
{
    ChildRun &run = childRun();
    if (run.reported || !run.app) {
        return;
    }
    run.reported = true;
    const auto end = Clock::now();
    const std::vector<Tick> &ticks = run.app->ticks();

    std::vector<Nanoseconds> onset, interval, work;
    std::vector<Nanoseconds> area;
    Nanoseconds minGap = Nanoseconds::max();
    std::int64_t previousIndex = 0;
    std::int64_t missed = 0;
    Nanoseconds drift{};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const Nanoseconds sinceClick = ticks[i].onset - run.clicked;
        const std::int64_t index = sinceClick / run.period;
        const Nanoseconds error = sinceClick - index * run.period;
        onset.push_back(error);
        drift = error;
        missed += std::max<std::int64_t>(0, index - previousIndex - 1);
        if (i > 0) {
            const Nanoseconds gap = ticks[i].onset - ticks[i - 1].onset;
            minGap = std::min(minGap, gap);
            if (index - previousIndex == 1) {
                interval.push_back(gap > run.period ? gap - run.period : run.period - gap);
            }
        }
        previousIndex = index;
        work.push_back(ticks[i].done - ticks[i].onset);
        // In parts per million of the window, carried in a duration for the summary.
        area.push_back(Nanoseconds(ticks[i].paintedArea * 1000000 / run.windowArea));
    }

    std::ostringstream out;
    out << "RESULT";
    put(out, "ticks", double(ticks.size()));
    put(out, "missed", double(missed));
    put(out, "onset", summarise(onset));
    put(out, "interval", summarise(interval));
    put(out, "drift", milliseconds(drift));
    put(out, "work", summarise(work));
    put(out, "area_median", summarise(area).median * 100); // per cent
    put(out, "min_gap", ticks.size() > 1 ? milliseconds(minGap) : 0.0);
    put(out, "cpu",
        100 * (cpuSeconds() - run.cpuAtClick) /
            std::chrono::duration<double>(end - run.clicked).count());
    put(out, "rss", double(peakRssKb()) / 1024);
    if (const auto frame = run.app->firstFrame()) {
        put(out, "startup", milliseconds(*frame - run.spawned));
    }
    if (const auto limit = run.app->timeLimitWake()) {
        put(out, "time_limit", milliseconds(*limit - run.clicked - 1ms * dormivista::kTimeLimit));
    }
    out << '\n';
    std::fputs(out.str().c_str(), stdout);
    std::fflush(stdout);
}

QAbstractButton *button(QWidget &window, const char *name)
{
    auto *found = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "bench_cadence: the window has no %s\n", name);
        std::exit(3);
    }
    return found;
}

int runChild(int argc, char **argv, bool extra, int seconds)
{
    ChildRun &run = childRun();
    const char *spawned = std::getenv(kOriginVariable);
    run.spawned = Clock::time_point(Nanoseconds(spawned ? std::atoll(spawned) : nowNs()));
    std::atexit(report);
    std::at_quick_exit(report);

    ProbeApplication app(argc, argv);
    run.app = &app;
    run.period = 1ms * (extra ? dormivista::kExtraInterval : dormivista::kNormalInterval);
    app.reserve(std::size_t(seconds * 1000 / (extra ? 20 : 40) + 16));

    // Set up as the program's main() does.
    QApplication::setApplicationName(QStringLiteral("Dormivista"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dormivista"));
    QApplication::setWindowIcon(dormivista::programIcon());
    dormivista::useClassicStyle();
    const auto window = std::make_unique<dormivista::TForm1>();
    window->show();
    run.windowArea = std::max(1, window->width() * window->height());

    // Start once the window has shown its first frame and settled.
    QTimer::singleShot(500ms, window.get(), [&] {
        if (extra) {
            button(*window, "Button5")->click();
        }
        QAbstractButton *start = button(*window, "Button3");
        run.cpuAtClick = cpuSeconds();
        run.clicked = Clock::now();
        start->click();
        const auto stopAt =
            std::chrono::duration_cast<std::chrono::milliseconds>(1s * seconds + run.period / 2);
        QTimer::singleShot(stopAt, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    });
    const int code = app.exec();
    report();
    run.app = nullptr;
    return code;
}

using Figures = std::map<std::string, double>;

// ---- The driver ----------------------------------------------------------------------------

struct Scenario
{
    std::string name;
    bool extra = false;
    bool loaded = false;
    Figures figures;
};

// Sleeps on an absolute periodic deadline until told to stop; records how late each wake is.
std::vector<Nanoseconds> kernelLimit(Nanoseconds period, const std::atomic<bool> &stop)
{
    std::vector<Nanoseconds> lateness;
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    const auto advance = [&] {
        due.tv_nsec += long(period.count());
        while (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
    };
    for (advance(); !stop; advance()) {
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        timespec woke{};
        clock_gettime(CLOCK_MONOTONIC, &woke);
        lateness.push_back(
            Nanoseconds((woke.tv_sec - due.tv_sec) * 1000000000LL + (woke.tv_nsec - due.tv_nsec)));
    }
    return lateness;
}

// One process per core that only spins, at the same priority as ours.
std::vector<pid_t> startLoad()
{
    std::vector<pid_t> spinners;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < cores; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            volatile std::uint64_t counter = 0;
            for (;;) {
                counter = counter + 1;
            }
        }
        if (pid > 0) {
            spinners.push_back(pid);
        }
    }
    return spinners;
}

void stopLoad(const std::vector<pid_t> &spinners)
{
    for (const pid_t pid : spinners) {
        kill(pid, SIGKILL);
    }
    for (const pid_t pid : spinners) {
        waitpid(pid, nullptr, 0);
    }
}

Figures parse(const std::string &line)
{
    Figures figures;
    std::istringstream in(line);
    std::string field;
    in >> field; // RESULT
    while (in >> field) {
        const auto equals = field.find('=');
        if (equals != std::string::npos) {
            figures[field.substr(0, equals)] = std::atof(field.c_str() + equals + 1);
        }
    }
    return figures;
}

bool runScenario(const char *self, Scenario &scenario, int seconds)
{
    const auto period =
        1ms * (scenario.extra ? dormivista::kExtraInterval : dormivista::kNormalInterval);
    const std::vector<pid_t> spinners = scenario.loaded ? startLoad() : std::vector<pid_t>{};

    std::atomic<bool> stop = false;
    std::vector<Nanoseconds> limit;
    std::thread limitThread([&] { limit = kernelLimit(period, stop); });

    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string secondsText = std::to_string(seconds);
    const std::string origin = std::string(kOriginVariable) + '=' + std::to_string(nowNs());
    std::vector<char *> env;
    for (char **e = environ; *e; ++e) {
        env.push_back(*e);
    }
    env.push_back(const_cast<char *>(origin.c_str()));
    env.push_back(nullptr);
    char *args[] = {const_cast<char *>(self), const_cast<char *>("--child"),
                    const_cast<char *>(scenario.extra ? "extra" : "normal"),
                    const_cast<char *>(secondsText.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    std::string output;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            output.append(buffer, std::size_t(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    if (spawned == 0) {
        waitpid(child, &status, 0);
    }
    stop = true;
    limitThread.join();
    stopLoad(spinners);

    const auto line = output.rfind("RESULT");
    if (spawned != 0 || line == std::string::npos) {
        std::fprintf(stderr, "bench_cadence: the %s run gave no figures (status %d)\n",
                     scenario.name.c_str(), status);
        return false;
    }
    scenario.figures = parse(output.substr(line, output.find('\n', line) - line));
    scenario.figures["exit_code"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Summary kernel = summarise(limit);
    scenario.figures["limit_median"] = kernel.median;
    scenario.figures["limit_p99"] = kernel.p99;
    scenario.figures["limit_max"] = kernel.max;
    scenario.figures["expected"] = double(1000 * seconds / (period / 1ms));
    return true;
}

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string triple(const Figures &f, const std::string &name)
{
    return fixed(f.at(name + "_median"), 3) + " / " + fixed(f.at(name + "_p99"), 3) + " / " +
           fixed(f.at(name + "_max"), 2);
}

std::string optional(const Figures &f, const char *name, int decimals)
{
    const auto found = f.find(name);
    return found == f.end() ? std::string("-") : fixed(found->second, decimals);
}

void printTable(const std::vector<Scenario> &scenarios, int seconds)
{
    struct Row
    {
        const char *label;
        std::function<std::string(const Figures &)> cell;
        const char *goal;
    };
    const std::vector<Row> rows = {
        {"tick onset error, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "onset"); }, "<= 0.3 / <= 1"},
        {"clock_nanosleep limit, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "limit"); }, ""},
        {"onset p99 / limit p99",
         [](const Figures &f) { return fixed(f.at("onset_p99") / f.at("limit_p99"), 2); },
         "<= 1.5"},
        {"interval error, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "interval"); }, ""},
        {"drift at the end, ms", [](const Figures &f) { return fixed(f.at("drift"), 3); }, "<= 1"},
        {"ticks run / missed / due",
         [](const Figures &f) {
             return fixed(f.at("ticks"), 0) + " / " + fixed(f.at("missed"), 0) + " / " +
                    fixed(f.at("expected"), 0);
         },
         "due +-1"},
        {"work per tick to flushed frame, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "work"); }, "p99 <= 3, max <= 10"},
        {"repainted per tick, % of window (median)",
         [](const Figures &f) { return fixed(f.at("area_median"), 1); }, ""},
        {"closest two ticks, ms", [](const Figures &f) { return fixed(f.at("min_gap"), 2); },
         ">= interval / 2"},
        {"CPU, % of one core", [](const Figures &f) { return fixed(f.at("cpu"), 2); },
         "<= 3 normal, <= 6 extra"},
        {"peak RSS, MB", [](const Figures &f) { return fixed(f.at("rss"), 1); }, "<= 60"},
        {"start-up to first painted frame, ms",
         [](const Figures &f) { return optional(f, "startup", 1); }, "<= 300"},
        {"time limit late by, ms", [](const Figures &f) { return optional(f, "time_limit", 3); },
         ""},
        {"exit code", [](const Figures &f) { return fixed(f.at("exit_code"), 0); }, "0"},
    };

    std::size_t labelWidth = 0;
    for (const Row &row : rows) {
        labelWidth = std::max(labelWidth, std::strlen(row.label));
    }
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> widths;
    for (const Scenario &scenario : scenarios) {
        std::vector<std::string> column{scenario.name};
        for (const Row &row : rows) {
            column.push_back(row.cell(scenario.figures));
        }
        std::size_t width = 0;
        for (const auto &cell : column) {
            width = std::max(width, cell.size());
        }
        widths.push_back(width);
        cells.push_back(std::move(column));
    }
    std::printf("Tick cadence over %d s per run\n\n", seconds);
    const auto line = [&](const std::string &label, std::size_t r, const std::string &goal) {
        std::printf("| %-*s |", int(labelWidth), label.c_str());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            std::printf(" %*s |", int(widths[c]), cells[c][r].c_str());
        }
        std::printf(" %s |\n", goal.c_str());
    };
    line("measure", 0, "goal");
    std::printf("|%s|", std::string(labelWidth + 2, '-').c_str());
    for (const std::size_t width : widths) {
        std::printf("%s:|", std::string(width + 1, '-').c_str());
    }
    std::printf("---|\n");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        line(rows[r].label, r + 1, rows[r].goal);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        return runChild(argc, argv, std::strcmp(argv[2], "extra") == 0, std::atoi(argv[3]));
    }

    int seconds = 20;
    bool load = true;
    std::string modes = "normal,extra";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-load") {
            load = false;
        } else if (arg == "--modes" && i + 1 < argc) {
            modes = argv[++i];
        } else if (std::atoi(arg.c_str()) > 0) {
            seconds = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr, "usage: %s [SECONDS] [--modes normal,extra] [--no-load]\n",
                         argv[0]);
            return 2;
        }
    }

    std::vector<Scenario> scenarios;
    for (const bool loaded : {false, true}) {
        for (const bool extra : {false, true}) {
            const char *mode = extra ? "extra" : "normal";
            if ((loaded && !load) || modes.find(mode) == std::string::npos) {
                continue;
            }
            scenarios.push_back(
                {std::string(mode) + (loaded ? ", loaded" : ""), extra, loaded, {}});
        }
    }
    std::vector<Scenario> done;
    for (Scenario &scenario : scenarios) {
        std::fprintf(stderr, "bench_cadence: running %s for %d s\n", scenario.name.c_str(),
                     seconds);
        if (runScenario("/proc/self/exe", scenario, seconds)) {
            done.push_back(scenario);
        }
    }
    if (done.empty()) {
        return 1;
    }
    printTable(done, seconds);
    return done.size() == scenarios.size() ? 0 : 1;
}
