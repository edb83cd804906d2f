<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [OPTION]...
Lucid-dream training with a rapid visual stimulus, in one window that stays above the others.
Pick the speed mode and press the start button; the exercise ends by itself after ten
minutes. Esc, or closing the window, ends it at once.

Warning: the exercise flashes saturated red and blue pictures 12.5 to 25 times a second.
Do not use it if you have epilepsy or are sensitive to flashing light.

Options:
  -display DISPLAY  the X display to open the window on (default: $DISPLAY)
  -platform NAME    the Qt platform to run on: xcb (the default; on a Wayland session
                    through XWayland, so that the window can stay on top) or wayland
  -h, --help        print this help and exit
  --version         print the version and exit
Any other argument is ignored.

Exit status:
  0        the ten-minute limit ended the program, Esc was pressed or the window was
           closed; also after --help and --version, and when an exercise was already
           running in the session (its window is brought to the front instead)
  1        the window could not be opened or was lost: there is no display, the display
           or the Qt platform asked for cannot be used, the screen has fewer than 15 bits
           per pixel, no scale gives a window that fits the screen, the X server ended,
           or an exercise already running in the session did not answer
  128 + n  signal n ended the program at once: 143 for SIGTERM, 130 for SIGINT (Ctrl+C),
           129 for SIGHUP

More in the manual page: man dormivista
</source>
        <translation>Использование: %1 [ПАРАМЕТР]...
Тренировка осознанных сновидений с помощью быстрой зрительной стимуляции
в окне, которое остаётся поверх остальных окон. Выберите режим скорости
и нажмите кнопку запуска; через десять минут упражнение закончится само.
Клавиша Esc или закрытие окна завершают его сразу.

Внимание: во время упражнения насыщенные красные и синие картинки мигают
от 12,5 до 25 раз в секунду. Не пользуйтесь программой, если у вас эпилепсия
или повышенная чувствительность к мигающему свету.

Параметры:
  -display ДИСПЛЕЙ  дисплей X, на котором открыть окно (по умолчанию $DISPLAY)
  -platform ИМЯ     платформа Qt: xcb (по умолчанию; в сеансе Wayland — через XWayland,
                    чтобы окно могло оставаться поверх остальных окон) или wayland
  -h, --help        показать эту справку и выйти
  --version         показать версию и выйти
Остальные аргументы не учитываются.

Коды завершения:
  0        истекли десять минут, нажата клавиша Esc или закрыто окно; также после
           --help и --version и если в сеансе уже идёт упражнение (тогда его окно
           выводится на передний план)
  1        не удалось открыть окно или программа потеряла его: нет дисплея,
           запрошенный дисплей или платформу Qt не удаётся использовать, глубина
           цвета экрана меньше 15 бит на пиксель, ни в каком масштабе окно
           не помещается на экране, X-сервер завершил работу или упражнение,
           уже идущее в сеансе, не ответило
  128 + n  программу сразу завершил сигнал n: 143 — SIGTERM, 130 — SIGINT (Ctrl+C),
           129 — SIGHUP

Подробнее — на странице руководства: man dormivista
</translation>
    </message>
    <message>
        <source>dormivista %1
</source>
        <translation>dormivista %1
</translation>
    </message>
</context>
<context>
    <name>Scale</name>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>with %1 </source>
        <translation>при %1 </translation>
    </message>
    <message>
        <source>the screen&apos;s colour depth of %1 bits per pixel is too low: the pictures need at least %2 bits per pixel</source>
        <translation>глубина цвета экрана слишком мала: %1 бит на пиксель, а картинкам нужно не меньше %2</translation>
    </message>
    <message>
        <source>%1 is not a usable scale factor</source>
        <translation>%1 — недопустимый коэффициент масштабирования</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 — не число</translation>
    </message>
    <message>
        <source>%1 is not a usable dpi</source>
        <translation>%1 — недопустимая плотность в dpi</translation>
    </message>
    <message>
        <source>the %1 × %2 window does not fit the %3 × %4 screen at any readable scale</source>
        <translation>окно %1 × %2 не помещается на экране %3 × %4 ни в каком масштабе, при котором текст можно прочесть</translation>
    </message>
    <message>
        <source>the texts are too small to read</source>
        <translation>текст слишком мелкий для чтения</translation>
    </message>
    <message>
        <source>the %1 × %2 window does not fit the %3 × %4 screen</source>
        <translation>окно %1 × %2 не помещается на экране %3 × %4</translation>
    </message>
    <message>
        <source>the window is not scaled to the density, and its texts would not fit their places</source>
        <translation>окно не масштабируется под плотность пикселей, и текст не уместился бы в отведённых ему местах</translation>
    </message>
    <message>
        <source>the texts do not fit their places</source>
        <translation>текст не умещается в отведённых ему местах</translation>
    </message>
    <message>
        <source>the texts cannot be read</source>
        <translation>текст невозможно прочесть</translation>
    </message>
    <message>
        <source>a scale factor of %1</source>
        <translation>коэффициентом масштабирования %1</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>плотностью %1 dpi</translation>
    </message>
    <message>
        <source>, and </source>
        <translation>, и </translation>
    </message>
    <message>
        <source>%1; going on at %2</source>
        <translation>%1; программа продолжает работу с %2</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; of %2 is not a usable scale factor</source>
        <translation>элемент «%1» в %2 — недопустимый коэффициент масштабирования</translation>
    </message>
    <message>
        <source>the display scale</source>
        <translation>масштабе экрана</translation>
    </message>
    <message>
        <source>the monitor the window would open on (%1 × %2 at %3, %4) lies outside the %5 × %6 screen, where nothing can be seen</source>
        <translation>монитор, на котором откроется окно (%1 × %2 в точке %3, %4), лежит за пределами экрана %5 × %6, и на нём ничего не видно</translation>
    </message>
</context>
<context>
    <name>SessionBus</name>
    <message>
        <source>the session bus (%1) did not answer within %2 ms; going on without it: without one exercise a session and without the desktop&apos;s screen-saver service</source>
        <translation>сеансовая шина (%1) не ответила за %2 мс; программа продолжает работу без неё: второй запуск не будет передан уже идущему упражнению, а служба хранителя экрана рабочего стола недоступна</translation>
    </message>
    <message>
        <source>the session bus (%1) could not be asked (%2); going on without it: without one exercise a session and without the desktop&apos;s screen-saver service</source>
        <translation>не удалось обратиться к сеансовой шине (%1): %2; программа продолжает работу без неё: второй запуск не будет передан уже идущему упражнению, а служба хранителя экрана рабочего стола недоступна</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>an exercise is already running; its window is brought to the front</source>
        <translation>упражнение уже идёт; его окно выведено на передний план</translation>
    </message>
    <message>
        <source>the program that holds %1 on the session bus did not answer within %2 s; no exercise is started</source>
        <translation>программа, которая владеет именем %1 на сеансовой шине, не ответила за %2 с; упражнение не запущено</translation>
    </message>
    <message>
        <source>the program that holds %1 on the session bus did not bring its window forward (%2); no exercise is started</source>
        <translation>программа, которая владеет именем %1 на сеансовой шине, не вывела своё окно на передний план (%2); упражнение не запущено</translation>
    </message>
    <message>
        <source>another program holds %1 on the session bus; it was asked to bring its window forward, and no exercise is started</source>
        <translation>именем %1 на сеансовой шине владеет другая программа; её попросили вывести своё окно на передний план, а упражнение не запущено</translation>
    </message>
    <message>
        <source>the program is already open; its window is brought to the front</source>
        <translation>программа уже запущена; её окно выведено на передний план</translation>
    </message>
    <message>
        <source>the session bus did not answer within %1 ms when asked for %2; going on without one exercise a session</source>
        <translation>сеансовая шина не ответила за %1 мс на запрос имени %2; программа продолжает работу, но второй запуск не будет передан уже идущему упражнению</translation>
    </message>
    <message>
        <source>a later start passed on a startup id or activation token of %1 bytes, more than %2; the window is brought to the front without it</source>
        <translation>повторный запуск передал идентификатор запуска или токен активации длиной %1 байт, больше допустимых %2; окно выведено на передний план без него</translation>
    </message>
</context>
<context>
    <name>Stacking</name>
    <message>
        <source>the window manager cannot keep the window above other windows; other windows may cover it during the exercise</source>
        <translation>оконный менеджер не может удерживать окно поверх остальных окон; во время упражнения другие окна могут его перекрыть</translation>
    </message>
    <message>
        <source>the window manager &quot;%1&quot; cannot keep the window above other windows; other windows may cover it during the exercise</source>
        <translation>оконный менеджер «%1» не может удерживать окно поверх остальных окон; во время упражнения другие окна могут его перекрыть</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>the Qt platform &quot;%1&quot; (%2) shows no window on this machine&apos;s display: the exercise runs on xcb (X11), or on wayland where it is asked for</source>
        <translation>платформа Qt «%1» (%2) не показывает окон на дисплее этого компьютера: упражнение работает на платформе xcb (X11), а на wayland — если её запросили</translation>
    </message>
    <message>
        <source>there is no Qt platform &quot;%1&quot; (%2)</source>
        <translation>платформа Qt «%1» (%2) не найдена</translation>
    </message>
    <message>
        <source>there is no Qt platform &quot;%1&quot; (%2); the platforms are %3</source>
        <translation>платформа Qt «%1» (%2) не найдена; доступные платформы: %3</translation>
    </message>
    <message>
        <source>the Qt platform &quot;%1&quot; (%2) cannot start: WAYLAND_DISPLAY is not set</source>
        <translation>не удаётся запустить платформу Qt «%1» (%2): переменная WAYLAND_DISPLAY не задана</translation>
    </message>
    <message>
        <source>the Qt platform &quot;%1&quot; (%2) cannot start: %3</source>
        <translation>не удаётся запустить платформу Qt «%1» (%2): %3</translation>
    </message>
    <message>
        <source>the Qt platform &quot;%1&quot; (%2) cannot start</source>
        <translation>не удаётся запустить платформу Qt «%1» (%2)</translation>
    </message>
    <message>
        <source>this Wayland session has no X server (DISPLAY is not set): the window needs XWayland to stay above the others</source>
        <translation>в этом сеансе Wayland нет X-сервера (переменная DISPLAY не задана): чтобы окно оставалось поверх остальных окон, нужен XWayland</translation>
    </message>
    <message>
        <source>no display to open the window on (DISPLAY is not set)</source>
        <translation>нет дисплея, на котором можно открыть окно (переменная DISPLAY не задана)</translation>
    </message>
    <message>
        <source>cannot open the window on display %1 (%2)</source>
        <translation>не удаётся открыть окно на дисплее %1 (%2)</translation>
    </message>
    <message>
        <source>-display needs the display to open the window on, as in -display :0</source>
        <translation>после -display нужно указать дисплей, на котором открыть окно, например -display :0</translation>
    </message>
    <message>
        <source>-platform needs the name of a Qt platform, as in -platform xcb</source>
        <translation>после -platform нужно указать имя платформы Qt, например -platform xcb</translation>
    </message>
    <message>
        <source>the display has no screen to open the window on</source>
        <translation>у дисплея нет экрана, на котором можно открыть окно</translation>
    </message>
    <message>
        <source>the display gives no scale at which the window fits its screen and its texts can be read</source>
        <translation>ни в каком масштабе окно не помещается на экране дисплея так, чтобы текст можно было прочесть</translation>
    </message>
    <message>
        <source>the display gives no scale at which the window fits its screen and its texts can be read (%1)</source>
        <translation>ни в каком масштабе окно не помещается на экране дисплея так, чтобы текст можно было прочесть (%1)</translation>
    </message>
    <message>
        <source>the Qt platform &quot;%1&quot; (%2) shows no window on this machine&apos;s display: the exercise runs on windows</source>
        <translation>платформа Qt «%1» (%2) не показывает окон на дисплее этой машины: упражнение идёт на windows</translation>
    </message>
    <message>
        <source>the Qt platform &quot;%1&quot; cannot start</source>
        <translation>платформа Qt «%1» не может запуститься</translation>
    </message>
    <message>
        <source>the Qt platform &quot;%1&quot; cannot start: %2</source>
        <translation>платформа Qt «%1» не может запуститься: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>write error: %1</source>
        <translation>ошибка записи: %1</translation>
    </message>
    <message>
        <source>the limit on open files (ulimit -n %1) leaves %2 free: the window needs %3</source>
        <translation>ограничение на число открытых файлов (ulimit -n %1) оставляет свободными %2: окну нужно %3</translation>
    </message>
    <message>
        <source>out of memory: the limit on address space (ulimit -v %1) leaves less than the %2 MB the window needs</source>
        <translation>не хватает памяти: ограничение адресного пространства (ulimit -v %1) оставляет меньше %2 МБ, нужных окну</translation>
    </message>
</context>
<context>
    <name>Threads</name>
    <message>
        <source>cannot start a thread: the system&apos;s limits leave no room for one</source>
        <translation>не удаётся запустить поток: системные ограничения не позволяют создать ещё один</translation>
    </message>
</context>
<context>
    <name>TickSource</name>
    <message>
        <source>The kernel timer cannot be set (%1); the ticks go on with the Qt timer</source>
        <translation>не удаётся настроить таймер ядра (%1); такты дальше отсчитывает таймер Qt</translation>
    </message>
    <message>
        <source>The waitable timer of Windows cannot be set (%1); the ticks go on with the Qt timer</source>
        <translation>Ожидающий таймер Windows не удаётся настроить (%1); такты идут дальше по таймеру Qt</translation>
    </message>
    <message>
        <source>Windows gives neither a high-resolution timer nor a timer step of 1 ms; the ticks may come up to 16 ms late</source>
        <translation>Windows не даёт ни таймера высокого разрешения, ни шага таймера в 1 мс; такты могут запаздывать до 16 мс</translation>
    </message>
</context>
</TS>
