// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tick cadence of the real window, measured from outside, against the machine's own limit.
//
//   bench_cadence [SECONDS] [--modes normal,extra] [--no-load | --loaded-only]
//
// Each scenario runs in a fresh process (the start button works once per run): it shows the
// window, picks the mode, clicks the start button and runs the exercise for SECONDS (default
// 20). Meanwhile this process sleeps on an absolute periodic clock_nanosleep at the same
// interval: the best wake-up the kernel gives a thread on this machine. A run of 600 seconds
// ends by the window's own time limit. The load scenarios keep every core busy with spinning
// processes. Needs a display: Xvfb, or QT_QPA_PLATFORM=offscreen.
//
// On an X display this process also watches the window's frames arrive at the X server through
// the DAMAGE extension, from a connection of its own, and fills a small window of its own after
// every wake of the sleeping thread, watched the same way: the floor of that measuring chain.
// bench/cadence/run.sh runs it on private X servers with a window manager.

#include "frames.h"
#include "probe.h"
#include "stats.h"
#ifdef CADENCE_HAVE_DAMAGE
#include "display.h"
#endif

#include "elements.h"
#include "mainwindow.h"
#include "style.h"
#include "threads.h"
#include "ticksource.h"

#include <QAbstractButton>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs in one of three roles picked by the first argument. As driver it starts this same program
// again for each scenario, runs its own sleeping thread beside it, and reads the child's standard
// output through a pipe. As --child it drives the real window and prints one RESULT line of
// key=value fields; as --floor it times the start of a bare window. The driver turns that line
// into a Figures map, adds its own measurements under further keys, and printTable looks the
// figures up by those names, so a key must be spelt alike where it is written and where it is
// read.
extern char **environ;

using namespace cadence;
using namespace std::chrono_literals;

namespace {

// Environment variable that carries the spawn's moment from driver to child. The number is a
// reading of Clock that the child turns back into a time_point, so both ends have to use the same
// clock.
constexpr const char *kOriginVariable = "CADENCE_SPAWNED_AT_NS";

std::int64_t nowNs()
{
    return std::chrono::duration_cast<Nanoseconds>(Clock::now().time_since_epoch()).count();
}

// User and system time of the whole process since it began, all threads together. The caller
// subtracts an earlier reading to get the share of a stretch of time.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A high-water mark that covers the start-up as well as the ticks. Linux gives it in kilobytes,
// which report() divides by 1024.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- The measured process ----------------------------------------------------------------

struct ChildRun
{
    // Borrowed from runChild's stack. While it is null, report() prints nothing.
    ProbeApplication *app = nullptr;
    Clock::time_point spawned;
    Clock::time_point clicked;
    double cpuAtClick = 0;
    Nanoseconds period{};
    // Stays empty if the window has no Timer1; the driver then gets no origin_ns and leaves out
    // the frame figures.
    std::optional<Clock::time_point> origin; // of tickTimer's grid
    // Divisor in report(), so it is kept at 1 or more.
    std::int64_t windowArea = 1;
    bool reported = false;
};

// Exit handlers take no arguments, so the run's state has to be reachable from a plain function.
// runChild calls this before it registers report(), so the object exists by the time a handler
// runs.
ChildRun &childRun()
{
    static ChildRun run;
    return run;
}

void put(std::ostringstream &out, const char *key, double value)
{
    out << ' ' << key << '=' << value;
}

// Whole numbers have their own overload because a stream prints a double with six significant
// digits by default, which would cut a timestamp in nanoseconds to uselessness.
void put(std::ostringstream &out, const char *key, std::int64_t value)
{
    out << ' ' << key << '=' << value;
}

// Writes three fields, for example onset_median, onset_p99 and onset_max, the suffixes that
// triple() puts together again when the table is printed.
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
    // Three calls can lead here: runChild's own, the atexit handler and the at_quick_exit handler.
    // The first one that finds an application prints, and the flag turns the others away.
    if (run.reported || !run.app) {
        return;
    }
    run.reported = true;
    const auto end = Clock::now();
    const std::vector<Tick> &ticks = run.app->ticks();

    std::vector<Nanoseconds> onset, interval, work;
    std::vector<Nanoseconds> area;
    // Holds a real gap only from the second tick on, hence the size check where it is printed.
    Nanoseconds minGap = Nanoseconds::max();
    // Grid point 0 is the click itself, so the first tick is due at index 1; a first tick at index
    // 2 counts one missed.
    std::int64_t previousIndex = 0;
    std::int64_t missed = 0;
    Nanoseconds drift{};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const Nanoseconds sinceClick = ticks[i].onset - run.clicked;
        // The division rounds down, so the error counts from the latest grid point at or before
        // the tick. With a 40 ms period, a tick 80.3 ms after the click has index 2 and an error
        // of 0.3 ms.
        const std::int64_t index = sinceClick / run.period;
        const Nanoseconds error = sinceClick - index * run.period;
        onset.push_back(error);
        // Overwritten on each pass, so what remains is the last tick's error. As the grid is fixed
        // to the click, a timer that adds up its delays shows here.
        drift = error;
        // Indices 3 and then 6 mean that points 4 and 5 were missed. Two ticks within one period
        // give -1, which the lower bound turns into 0. Points after the last tick are not counted.
        missed += std::max<std::int64_t>(0, index - previousIndex - 1);
        if (i > 0) {
            const Nanoseconds gap = ticks[i].onset - ticks[i - 1].onset;
            minGap = std::min(minGap, gap);
            // Only neighbouring grid points are compared; a gap across a missed tick would
            // otherwise enter as an interval error of a whole period or more.
            if (index - previousIndex == 1) {
                // The smaller is taken from the larger, so early and late both count as a positive
                // error.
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
    // Undoes the detour through durations: a tenth of the window is 100000 parts per million,
    // stored as 100000 ns, summarised as 0.1 ms, and times 100 gives 10 per cent.
    put(out, "area_median", summarise(area).median * 100); // per cent
    put(out, "min_gap", ticks.size() > 1 ? milliseconds(minGap) : 0.0);
    put(out, "cpu",
        100 * (cpuSeconds() - run.cpuAtClick) /
            std::chrono::duration<double>(end - run.clicked).count());
    put(out, "rss", double(peakRssKb()) / 1024);
    // Fields without a measurement are left out, not written as zero, and the table prints "-" for
    // them.
    if (const auto frame = run.app->firstFrame()) {
        put(out, "startup", milliseconds(*frame - run.spawned));
    }
    if (run.origin) {
        put(out, "origin_ns", std::int64_t(run.origin->time_since_epoch().count()));
    }
    // Present only if the window's own limit was reached; the value is how long after click plus
    // limit it woke.
    if (const auto limit = run.app->timeLimitWake()) {
        put(out, "time_limit", milliseconds(*limit - run.clicked - 1ms * dormivista::kTimeLimit));
    }
    out << '\n';
    std::fputs(out.str().c_str(), stdout);
    // The pipe makes stdout fully buffered, and quick_exit does not flush it, so without this the
    // line could be lost when the process ends that way.
    std::fflush(stdout);
}

// Ends the process with status 3 when the name is not found, so callers use the result unchecked.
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
    // Started by hand there is no variable, and the start-up time then counts from here.
    run.spawned = Clock::time_point(Nanoseconds(spawned ? std::atoll(spawned) : nowNs()));
    // exit() and quick_exit() each run only their own list of handlers, so report() is registered
    // with both to cover either way the window may end the process.
    std::atexit(report);
    std::at_quick_exit(report);

    // Set up as the program's main() does.
    if (!dormivista::reserveThreads()) {
        return 1;
    }
    ProbeApplication app(argc, argv);
    run.app = &app;
    run.period = 1ms * (extra ? dormivista::kExtraInterval : dormivista::kNormalInterval);
    // Room for every due tick and 16 more, so that storage need not grow in the middle of the
    // measurement: 20 s in normal mode gives 500 + 16.
    app.reserve(std::size_t(seconds * 1000 / (extra ? 20 : 40) + 16));

    QApplication::setApplicationName(QStringLiteral("Dormivista"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dormivista"));
    QGuiApplication::setDesktopFileName(QStringLiteral(DORMIVISTA_APP_ID));
    QApplication::setWindowIcon(dormivista::programIcon());
    dormivista::useClassicStyle();
    const auto window = std::make_unique<dormivista::MainWindow>();
    window->show();
    run.windowArea = std::max(1, window->width() * window->height());
    // Only under xcb is winId() the number of an X window that another client can watch.
    if (QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        // The observer outside this process watches the window from now on.
        std::printf("WINDOW %llu\n", static_cast<unsigned long long>(window->winId()));
        // The driver needs this line while the window is running; unflushed, it would sit in the
        // pipe's buffer until the end.
        std::fflush(stdout);
    }

    // Start once the window has shown its first frame and settled.
    QTimer::singleShot(500ms, window.get(), [&] {
        // The mode is chosen before the start click, so the run has its interval from the first
        // tick.
        if (extra) {
            button(*window, "Button5")->click();
        }
        QAbstractButton *start = button(*window, "Button3");
        // Both readings are taken just before the click, so the work the click sets off counts
        // towards the CPU figure, and the click's moment becomes the zero of the grid in report().
        run.cpuAtClick = cpuSeconds();
        run.clicked = Clock::now();
        start->click();
        // The timer's own origin, read once the click has been handled, goes to the driver, which
        // judges frame arrivals at the X server against this grid.
        if (const auto *timer =
                window->findChild<dormivista::TickSource *>(QStringLiteral("Timer1"))) {
            run.origin = timer->origin();
        }
        // Half a period more lets the last due tick in and keeps the next one out: 20 s at 40 ms
        // stops at 20.02 s, between tick 500 at 20.00 s and tick 501 at 20.04 s.
        const auto stopAt =
            std::chrono::duration_cast<std::chrono::milliseconds>(1s * seconds + run.period / 2);
        // Qt's coarse timers may be off by 5 per cent, which over 20 s would be a whole second of
        // ticks too many or too few.
        QTimer::singleShot(stopAt, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    });
    const int code = app.exec();
    // Called while app still exists, since report() reads the ticks from it. The exit handler
    // comes again after app is destroyed and finds the work done.
    report();
    run.app = nullptr;
    return code;
}

// The floor of a start: the smallest Qt Widgets program with a window of the same size, which
// paints one text and ends after its first frame, spawned and measured the same way.
class TextWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawText(rect(), Qt::AlignCenter, QStringLiteral("Dormivista"));
        // Left to the event loop so that this paint can return and its frame go out before the
        // loop ends.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

int runFloor(int argc, char **argv)
{
    const char *spawned = std::getenv(kOriginVariable);
    const auto origin = Clock::time_point(Nanoseconds(spawned ? std::atoll(spawned) : nowNs()));
    ProbeApplication app(argc, argv);
    TextWindow window;
    window.resize(724, 308);
    window.show();
    app.exec();
    // Without a first frame nothing is printed, and floorStartup() turns the missing line into -1.
    if (const auto frame = app.firstFrame()) {
        std::printf("RESULT startup=%g\n", milliseconds(*frame - origin));
    }
    return 0;
}

using Figures = std::map<std::string, double>;

// ---- The driver ----------------------------------------------------------------------------

struct Scenario
{
    std::string name;
    bool extra = false;
    bool loaded = false;
    // Filled by runScenario() once a run has given its RESULT line: the child's fields and the
    // driver's own under one set of names.
    Figures figures;
};

struct KernelLimit
{
    // One entry for each grid point slept to, in order, so its size is also the number of ticks of
    // the floor window.
    std::vector<Nanoseconds> lateness;
    std::int64_t origin = 0; // the grid's origin on CLOCK_MONOTONIC, in ns
};

// Sleeps on an absolute periodic deadline until told to stop; records how late each wake is and
// calls afterWake at once after each.
KernelLimit kernelLimit(Nanoseconds period, const std::atomic<bool> &stop,
                        const std::function<void()> &afterWake)
{
    KernelLimit limit;
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    limit.origin = due.tv_sec * 1000000000LL + due.tv_nsec;
    const auto advance = [&] {
        // The period is added to the last deadline, not to the moment of waking, so one late wake
        // does not push back those that follow.
        due.tv_nsec += long(period.count());
        // clock_nanosleep rejects a nanosecond field of a full second or more, so the excess is
        // carried: 980000000 + 40000000 becomes one second more and 20000000.
        while (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
    };
    // The first deadline is one period after the origin, like the window's first tick. The flag is
    // looked at between sleeps, so stopping can take up to about a period.
    for (advance(); !stop; advance()) {
        // A signal may cut the sleep short. As the deadline is absolute, the same call simply
        // sleeps on to the same moment.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        timespec woke{};
        // Read before afterWake, so the time spent filling the floor window is not counted as
        // lateness.
        clock_gettime(CLOCK_MONOTONIC, &woke);
        afterWake();
        limit.lateness.push_back(
            Nanoseconds((woke.tv_sec - due.tv_sec) * 1000000000LL + (woke.tv_nsec - due.tv_nsec)));
    }
    return limit;
}

// One process per core that only spins, at the same priority as ours.
std::vector<pid_t> startLoad()
{
    std::vector<pid_t> spinners;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < cores; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The volatile counter keeps the compiler from dropping the loop. The forked child
            // never leaves it and ends only when stopLoad() kills it.
            volatile std::uint64_t counter = 0;
            for (;;) {
                counter = counter + 1;
            }
        }
        // A fork that fails is passed over, and the load then has one process fewer.
        if (pid > 0) {
            spinners.push_back(pid);
        }
    }
    return spinners;
}

void stopLoad(const std::vector<pid_t> &spinners)
{
    // All are killed before the first wait, so none keeps a core busy while another is being
    // reaped. The waits keep ended processes from staying behind as zombies.
    for (const pid_t pid : spinners) {
        kill(pid, SIGKILL);
    }
    for (const pid_t pid : spinners) {
        waitpid(pid, nullptr, 0);
    }
}

// Splits the line at blanks and each field at its first equals sign, so "onset_p99=0.21" becomes
// the key onset_p99 with 0.21. Fields without the sign are passed over. Values become doubles,
// which hold whole nanoseconds exactly up to 2^53, about 104 days on the clock of origin_ns.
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

void putFrames(Figures &figures, const std::string &prefix, const FrameFigures &frames)
{
    const Summary onset = summarise(frames.onset);
    figures[prefix + "_median"] = onset.median;
    figures[prefix + "_p99"] = onset.p99;
    figures[prefix + "_max"] = onset.max;
    figures[prefix + "_judged"] = double(frames.judged);
    figures[prefix + "_without"] = double(frames.withoutFrame);
    figures[prefix + "_split"] = double(frames.split);
    figures[prefix + "_gap"] = milliseconds(frames.longestGapFirstSecond);
    for (std::size_t i = 0; i < frames.firstTicks.size(); ++i) {
        // A negative entry stands for no value; its key is left out and the table shows "-". Keys
        // count from 1, so entry 0 becomes frame_tick1.
        if (frames.firstTicks[i] >= 0) {
            figures[prefix + "_tick" + std::to_string(i + 1)] =
                milliseconds(Nanoseconds(frames.firstTicks[i]));
        }
    }
}

// Spawns this program with the given arguments, the spawn's moment in its environment, and
// returns what it printed. onOutput sees the output so far after each read.
std::string spawnSelf(const char *self, std::vector<std::string> arguments,
                      const std::function<void(const std::string &)> &onOutput, int *status)
{
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // env keeps a bare pointer into this string, so it has to outlive the posix_spawn call.
    const std::string origin = std::string(kOriginVariable) + '=' + std::to_string(nowNs());
    std::vector<char *> env;
    for (char **e = environ; *e; ++e) {
        env.push_back(*e);
    }
    env.push_back(const_cast<char *>(origin.c_str()));
    env.push_back(nullptr);
    // The program's name goes in before any pointer is taken; a later insert could move the
    // strings and leave args pointing at old storage.
    arguments.insert(arguments.begin(), self);
    std::vector<char *> args;
    for (std::string &argument : arguments) {
        args.push_back(argument.data());
    }
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The driver has to give up its own copy of the write end, or read() would never see the end
    // of the output after the child has gone.
    close(out[1]);
    std::string output;
    char buffer[4096];
    // Runs until the child's end of the pipe closes. An interrupted read is tried again, another
    // error ends the loop, and after a failed spawn it is not entered at all.
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            output.append(buffer, std::size_t(n));
            onOutput(output);
        } else if (errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    *status = -1;
    // Reaps the child and takes its status. If the spawn failed there is nothing to wait for, and
    // the status keeps the -1 set above.
    if (spawned == 0) {
        waitpid(child, status, 0);
    }
    return spawned == 0 ? output : std::string();
}

// The floor's start-up, ms, or a negative number where it gave none.
double floorStartup(const char *self)
{
    int status = 0;
    const std::string output = spawnSelf(self, {"--floor"}, [](const std::string &) {}, &status);
    const auto line = output.rfind("RESULT startup=");
    // 15 is the length of the text searched for, so the conversion begins at the first character
    // of the number.
    return line == std::string::npos ? -1 : std::atof(output.c_str() + line + 15);
}

// Measures one scenario from start to end: load, sleeping thread and child overlap, and they are
// ended in the order child, thread, load before any figure is worked out. Returns false and leaves
// the figures empty if the child printed no RESULT line.
bool runScenario(const char *self, Scenario &scenario, int seconds)
{
    // The floor of the start first, on the same display a moment before.
    const double floorStart = floorStartup(self);

    const auto period =
        1ms * (scenario.extra ? dormivista::kExtraInterval : dormivista::kNormalInterval);
    // Started before the observer, the sleeping thread and the pipe exist, so the forked spinners
    // inherit neither X connections nor a write end that would hold the pipe open.
    const std::vector<pid_t> spinners = scenario.loaded ? startLoad() : std::vector<pid_t>{};

#ifdef CADENCE_HAVE_DAMAGE
    DisplayObserver observer;
    FloorWindow floor;
    // Watched before the sleeping thread starts, so that its first fill is already reported.
    observer.watch(floor.window());
    const auto fillFloor = [&floor] { floor.fill(); };
#else
    const auto fillFloor = [] {};
#endif
    std::atomic<bool> stop = false;
    KernelLimit limit;
    // The thread writes limit when it returns, so limit may be read only after the join.
    // Everything it captures is declared before it and outlives it.
    std::thread limitThread([&] { limit = kernelLimit(period, stop, fillFloor); });

    std::uint32_t window = 0;
    int status = 0;
    const std::string output = spawnSelf(
        self, {"--child", scenario.extra ? "extra" : "normal", std::to_string(seconds)},
        [&](const std::string &sofar) {
            const auto line = sofar.find("WINDOW ");
            // Output arrives in pieces, and "WINDOW 12" could be the front half of a longer
            // number, so the id is read only once its line is complete. A nonzero id then keeps
            // the window from being watched twice.
            if (!window && line != std::string::npos &&
                sofar.find('\n', line) != std::string::npos) {
                window = std::uint32_t(std::strtoul(sofar.c_str() + line + 7, nullptr, 10));
#ifdef CADENCE_HAVE_DAMAGE
                observer.watch(window);
#endif
            }
        },
        &status);
    const bool spawned = !output.empty();
    stop = true;
    limitThread.join();
    stopLoad(spinners);

    const auto line = output.rfind("RESULT");
    if (!spawned || line == std::string::npos) {
        std::fprintf(stderr, "bench_cadence: the %s run gave no figures (status %d)\n",
                     scenario.name.c_str(), status);
        return false;
    }
    Figures &figures = scenario.figures;
    // If the line has no newline, the length comes out huge and substr takes all that is left.
    figures = parse(output.substr(line, output.find('\n', line) - line));
    // -1 marks a child that was ended by a signal and so has no exit code.
    figures["exit_code"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (floorStart > 0) {
        figures["floor_startup"] = floorStart;
    }
    const Summary kernel = summarise(limit.lateness);
    figures["limit_median"] = kernel.median;
    figures["limit_p99"] = kernel.p99;
    figures["limit_max"] = kernel.max;
    // 20 s at a 40 ms period gives 20000 / 40 = 500 ticks due.
    figures["expected"] = double(1000 * seconds / (period / 1ms));
#ifdef CADENCE_HAVE_DAMAGE
    // The last frames are on their way to the observer when the window's process ends.
    std::this_thread::sleep_for(50ms);
    // The floor's fills ended with the join above, so this list is complete but for what the wait
    // let arrive.
    const std::vector<std::int64_t> floorArrivals = observer.notifications(floor.window());
    const std::vector<std::int64_t> arrivals = observer.stop(window);
    // Frames can be judged only with a watched window, a working observer and the timer's origin.
    // Otherwise the keys are missing and the display rows show "-".
    if (window && observer.isOpen() && figures.count("origin_ns")) {
        // The last tick of the run shares its moment with the end, so it is not judged.
        putFrames(figures, "frame",
                  analyseFrames(arrivals, std::int64_t(figures.at("origin_ns")), period,
                                std::int64_t(figures.at("expected")) - 1));
        // The floor is judged on the sleeping thread's own grid, which has a different origin from
        // the window's.
        putFrames(figures, "floor",
                  analyseFrames(floorArrivals, limit.origin, period,
                                std::int64_t(limit.lateness.size()) - 1));
    }
#endif
    return true;
}

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// at() throws on a missing key, so rows whose figures may be absent ask hasFrames() first.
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

bool hasFrames(const Figures &f, const std::string &prefix)
{
    // putFrames() writes the median together with the other summary keys, so this one answers for
    // them.
    return f.count(prefix + "_median") != 0;
}

void printTable(const std::vector<Scenario> &scenarios, int seconds)
{
    struct Row
    {
        const char *label;
        std::function<std::string(const Figures &)> cell;
        // Text for the reader; it is printed but not compared with the figures.
        const char *goal;
    };
    // Each row names its end: "process" is the window's own process, seen in its event
    // dispatch; "kernel" is this benchmark's sleeping thread; "display" is the X server, seen by
    // this benchmark's own X client through the window's DAMAGE notifications.
    const std::vector<Row> rows = {
        {"display: frame onset error, ms (median / p99 / max)",
         [](const Figures &f) { return hasFrames(f, "frame") ? triple(f, "frame") : "-"; }, ""},
        {"display: floor window's frame onset error, ms (median / p99 / max)",
         [](const Figures &f) { return hasFrames(f, "floor") ? triple(f, "floor") : "-"; }, ""},
        {"display: frame onset median above the floor window's, ms",
         [](const Figures &f) {
             // Both windows are seen through the same chain of X server and observer, so the
             // difference leaves the part that the program itself adds.
             return hasFrames(f, "frame") && hasFrames(f, "floor")
                        ? fixed(f.at("frame_median") - f.at("floor_median"), 3)
                        : "-";
         },
         "<= 0.2 at 96 dpi, <= 0.5 at 192 dpi"},
        {"display: frame p99 / floor p99",
         [](const Figures &f) {
             return hasFrames(f, "frame") && hasFrames(f, "floor")
                        ? fixed(f.at("frame_p99") / f.at("floor_p99"), 2)
                        : "-";
         },
         "<= 1.5"},
        {"display: ticks without a frame of their own / judged",
         [](const Figures &f) {
             return hasFrames(f, "frame")
                        ? fixed(f.at("frame_without"), 0) + " / " + fixed(f.at("frame_judged"), 0)
                        : "-";
         },
         "0"},
        {"display: frames in more than one part (> 1 ms apart)",
         [](const Figures &f) { return optional(f, "frame_split", 0); }, "0"},
        {"display: frame onset error of ticks 1 / 2, ms",
         [](const Figures &f) {
             return optional(f, "frame_tick1", 3) + " / " + optional(f, "frame_tick2", 3);
         },
         "tick 2 <= 2"},
        {"display: longest gap between frames in the first second, ms",
         [](const Figures &f) { return optional(f, "frame_gap", 2); }, "= interval"},
        {"process: tick onset error, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "onset"); }, "<= 0.3 / <= 1"},
        {"kernel: clock_nanosleep limit, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "limit"); }, ""},
        {"process / kernel: onset p99 / limit p99",
         [](const Figures &f) { return fixed(f.at("onset_p99") / f.at("limit_p99"), 2); },
         "<= 1.5"},
        {"process: interval error, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "interval"); }, ""},
        {"process: drift at the end, ms", [](const Figures &f) { return fixed(f.at("drift"), 3); },
         "<= 1"},
        {"process: ticks run / missed / due",
         [](const Figures &f) {
             return fixed(f.at("ticks"), 0) + " / " + fixed(f.at("missed"), 0) + " / " +
                    fixed(f.at("expected"), 0);
         },
         "due +-1"},
        {"process: work per tick, handler start to frame flushed, ms (median / p99 / max)",
         [](const Figures &f) { return triple(f, "work"); },
         "p99 <= 0.3 at 96 dpi, <= 0.6 at 192 dpi"},
        {"process: repainted per tick, % of window (median)",
         [](const Figures &f) { return fixed(f.at("area_median"), 1); }, ""},
        {"process: closest two ticks, ms",
         [](const Figures &f) { return fixed(f.at("min_gap"), 2); }, ">= interval / 2"},
        {"process: CPU, % of one core", [](const Figures &f) { return fixed(f.at("cpu"), 2); },
         "<= 1.5 / 3 (normal / extra) at 96 dpi, <= 3 / 6 at 192 dpi"},
        {"process: peak RSS, MB", [](const Figures &f) { return fixed(f.at("rss"), 1); },
         "<= 45 at 96 dpi, <= 70 at 192 dpi"},
        {"process: start-up, spawn to first frame flushed, ms",
         [](const Figures &f) { return optional(f, "startup", 1); }, ""},
        {"process: the same of a minimal Qt window (the floor), ms",
         [](const Figures &f) { return optional(f, "floor_startup", 1); }, ""},
        {"process: start-up / the floor's",
         [](const Figures &f) {
             return f.count("startup") && f.count("floor_startup")
                        ? fixed(f.at("startup") / f.at("floor_startup"), 2)
                        : "-";
         },
         "<= 1.5"},
        {"process: time limit late by, ms",
         [](const Figures &f) { return optional(f, "time_limit", 3); }, ""},
        {"process: exit code", [](const Figures &f) { return fixed(f.at("exit_code"), 0); }, "0"},
    };

    std::size_t labelWidth = 0;
    for (const Row &row : rows) {
        labelWidth = std::max(labelWidth, std::strlen(row.label));
    }
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> widths;
    for (const Scenario &scenario : scenarios) {
        // Entry 0 of a column is the scenario's name, so the figure of row r is at r + 1; the
        // printing loop below relies on this shift.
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
        // Labels are aligned left and figures right, each padded to the widest entry of its
        // column.
        std::printf("| %-*s |", int(labelWidth), label.c_str());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            std::printf(" %*s |", int(widths[c]), cells[c][r].c_str());
        }
        std::printf(" %s |\n", goal.c_str());
    };
    line("measure", 0, "goal");
    std::printf("|%s|", std::string(labelWidth + 2, '-').c_str());
    for (const std::size_t width : widths) {
        // One dash more than the width and the colon fill the cell with its two blanks; in
        // Markdown the colon aligns the column to the right.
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
    // The two child roles are settled before the options are read, as their arguments would not
    // pass the parsing below.
    if (argc >= 2 && std::strcmp(argv[1], "--floor") == 0) {
        return runFloor(argc, argv);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        return runChild(argc, argv, std::strcmp(argv[2], "extra") == 0, std::atoi(argv[3]));
    }

    int seconds = 20;
    bool load = true;
    bool unloaded = true;
    std::string modes = "normal,extra";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-load") {
            load = false;
        } else if (arg == "--loaded-only") {
            unloaded = false;
        } else if (arg == "--modes" && i + 1 < argc) {
            modes = argv[++i];
        } else if (std::atoi(arg.c_str()) > 0) {
            seconds = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr,
                         "usage: %s [SECONDS] [--modes normal,extra] [--no-load | --loaded-only]\n",
                         argv[0]);
            return 2;
        }
    }

    std::vector<Scenario> scenarios;
    for (const bool loaded : {false, true}) {
        for (const bool extra : {false, true}) {
            const char *mode = extra ? "extra" : "normal";
            // Modes are looked for as parts of the text, so their order and separator do not
            // matter. Text that names neither mode leaves no scenario, and the program ends with 1
            // and no table.
            if ((loaded && !load) || (!loaded && !unloaded) ||
                modes.find(mode) == std::string::npos) {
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
        // On Linux this path names the running program itself, whatever the working directory or
        // the name it was started by.
        if (runScenario("/proc/self/exe", scenario, seconds)) {
            done.push_back(scenario);
        }
    }
    if (done.empty()) {
        return 1;
    }
    printTable(done, seconds);
    // Scenarios that succeeded are still printed when another failed, but the exit status is then
    // 1.
    return done.size() == scenarios.size() ? 0 : 1;
}
