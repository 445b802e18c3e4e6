<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ" sourcelanguage="en">
<context>
    <name>Application</name>
    <message>
        <source>cannot start the user interface: %1</source>
        <translation>nelze spustit uživatelské rozhraní: %1</translation>
    </message>
    <message>
        <source>the display connection was lost</source>
        <translation>spojení s displejem se přerušilo</translation>
    </message>
    <message>
        <source>fatal error: %1</source>
        <translation>kritická chyba: %1</translation>
    </message>
    <message>
        <source>cannot catch termination signals</source>
        <translation>nelze zachytávat signály k ukončení</translation>
    </message>
    <message>
        <source>run-time error: %1</source>
        <translation>chyba za běhu: %1</translation>
    </message>
</context>
<context>
    <name>CloseUpWindow</name>
    <message>
        <source>Close-up of the fourth planet</source>
        <translation>Detail čtvrté planety</translation>
    </message>
    <message>
        <source>Minimise</source>
        <translation>Minimalizovat</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zpět</translation>
    </message>
    <message>
        <source>Turning fourth planet</source>
        <translation>Otáčející se čtvrtá planeta</translation>
    </message>
    <message>
        <source>Surface of the fourth planet</source>
        <translation>Povrch čtvrté planety</translation>
    </message>
    <message>
        <source>Quit Orrery</source>
        <extracomment>The close box, which ends the program.</extracomment>
        <translation>Ukončit Orrery</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: orrery [--help | --version]
Planets circle a sun beside a calendar clock; use the mouse or the keyboard.

  -h, --help   show this help and exit
  --version    show the version and exit

Qt&apos;s -platform NAME, -display NAME and -session ID are passed on to Qt.
See orrery(1).
</source>
        <extracomment>The options themselves stay as they are; the descriptions line up with spaces.</extracomment>
        <translation>Použití: orrery [--help | --version]
Planety kolem slunce vedle kalendářních hodin; ovládá se myší i klávesnicí.

  -h, --help   vypíše tuto nápovědu a skončí
  --version    vypíše verzi a skončí

Volby Qt -platform NÁZEV, -display NÁZEV a -session ID se předávají knihovně Qt.
Viz orrery(1).
</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>nelze zapisovat na standardní výstup: %1</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;; try &apos;orrery --help&apos;</source>
        <translation>neznámá volba „%1“; zkuste „orrery --help“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;; try &apos;orrery --help&apos;</source>
        <translation>nečekaný argument „%1“; zkuste „orrery --help“</translation>
    </message>
    <message>
        <source>missing value after &apos;%1&apos;; try &apos;orrery --help&apos;</source>
        <translation>chybí hodnota volby „%1“; zkuste „orrery --help“</translation>
    </message>
    <message>
        <source>no display: DISPLAY is not set</source>
        <translation>žádný displej: proměnná DISPLAY není nastavena</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>10 seconds per tick</source>
        <extracomment>A time-scale button: how much simulated time one step of the clock covers.</extracomment>
        <translation>10 sekund na krok</translation>
    </message>
    <message>
        <source>10 minutes per tick</source>
        <translation>10 minut na krok</translation>
    </message>
    <message>
        <source>1 day per tick</source>
        <translation>1 den na krok</translation>
    </message>
    <message>
        <source>Minimise</source>
        <translation>Minimalizovat</translation>
    </message>
    <message>
        <source>Show the welcome message</source>
        <translation>Zobrazit uvítací zprávu</translation>
    </message>
    <message>
        <source>Close-up of the fourth planet</source>
        <translation>Detail čtvrté planety</translation>
    </message>
    <message>
        <source>Time step</source>
        <extracomment>The group of the three time-scale buttons.</extracomment>
        <translation>Krok času</translation>
    </message>
    <message>
        <source>Quit Orrery</source>
        <extracomment>The close box, which ends the program.</extracomment>
        <translation>Ukončit Orrery</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Datum a čas</translation>
    </message>
    <message>
        <source>Porthole: the sun and five planets on their orbits</source>
        <translation>Průzor: slunce a pět planet na svých drahách</translation>
    </message>
    <message>
        <source>hour %1, minute %2, second %3, day %4, month %5, year %6</source>
        <extracomment>The clock read aloud, each number after what it is.</extracomment>
        <translation>hodina %1, minuta %2, sekunda %3, den %4, měsíc %5, rok %6</translation>
    </message>
</context>
<context>
    <name>MessageWindow</name>
    <message>
        <source>Warning sign</source>
        <translation>Výstražná značka</translation>
    </message>
    <message>
        <source>Close the message</source>
        <translation>Zavřít zprávu</translation>
    </message>
</context>
</TS>
