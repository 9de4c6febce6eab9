<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TfrmMain</name>
    <message>
        <source>Pellomar</source>
        <translation>Pellomar</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Pfad</translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>An unexpected error ended the loading of the folder.</source>
        <translation>Ein unerwarteter Fehler hat das Laden des Ordners beendet.</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>PlayTime</source>
        <translation>Spielzeit</translation>
    </message>
    <message>
        <source>DateTime</source>
        <translation>Datum/Zeit</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Welt</translation>
    </message>
    <message>
        <source>Saves</source>
        <translation>Spielstände</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Chooses the folder whose saves are listed</source>
        <translation>Wählt den Ordner, dessen Spielstände aufgelistet werden</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Screenshot of %1</source>
        <translation>Bildschirmfoto von %1</translation>
    </message>
    <message>
        <source>No screenshot of %1</source>
        <translation>Kein Bildschirmfoto von %1</translation>
    </message>
    <message>
        <source>There are no saves in this folder.</source>
        <translation>In diesem Ordner gibt es keine Spielstände.</translation>
    </message>
    <message>
        <source>This folder does not exist.</source>
        <translation>Dieser Ordner existiert nicht.</translation>
    </message>
    <message>
        <source>This folder cannot be read: %1</source>
        <translation>Dieser Ordner kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Loading saves…</source>
        <translation>Spielstände werden geladen …</translation>
    </message>
    <message>
        <source>Loading was stopped: the list is incomplete, with %1 of %2 saves.</source>
        <translation>Das Laden wurde abgebrochen: Die Liste ist unvollständig, mit %1 von %2 Spielständen.</translation>
    </message>
    <message>
        <source>This save could not be read completely.</source>
        <translation>Dieser Spielstand konnte nicht vollständig gelesen werden.</translation>
    </message>
    <message>
        <source>Loading saves: %1 of %2 (Esc stops)</source>
        <translation>Spielstände werden geladen: %1 von %2 (Esc bricht ab)</translation>
    </message>
    <message>
        <source>The system reports no changes of this folder (%1): it is looked at every few seconds.</source>
        <translation>Das System meldet keine Änderungen dieses Ordners (%1): Er wird alle paar Sekunden neu angesehen.</translation>
    </message>
    <message>
        <source>&amp;Show in folder</source>
        <translation>Im &amp;Ordner zeigen</translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation>Ordner ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>&amp;Pfad kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;name</source>
        <translation>&amp;Namen kopieren</translation>
    </message>
</context>
<context>
    <name>text</name>
    <message>
        <source>pfEnglish</source>
        <comment>SPluralForm</comment>
        <extracomment>The language&apos;s plural rule: pfJapanese, pfEnglish, pfFrench, pfLatvian, pfGaeilge, pfRomanian, pfLithuanian, pfRussian, pfCzech, pfPolish or pfSlovenian.</extracomment>
        <translation>pfEnglish</translation>
    </message>
    <message>
        <source>day</source>
        <comment>DayTexts[0]</comment>
        <extracomment>After a number of days: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>Tag</translation>
    </message>
    <message>
        <source>days</source>
        <comment>DayTexts[1]</comment>
        <extracomment>After a number of days: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>Tage</translation>
    </message>
    <message>
        <source>DaysPlural02</source>
        <comment>DayTexts[2]</comment>
        <extracomment>After a number of days: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>Tage</translation>
    </message>
    <message>
        <source>DaysPlural03</source>
        <comment>DayTexts[3]</comment>
        <extracomment>After a number of days: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>Tage</translation>
    </message>
    <message>
        <source>hour</source>
        <comment>HourTexts[0]</comment>
        <extracomment>After a number of hours: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>hours</source>
        <comment>HourTexts[1]</comment>
        <extracomment>After a number of hours: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>HoursPlural02</source>
        <comment>HourTexts[2]</comment>
        <extracomment>After a number of hours: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>HoursPlural03</source>
        <comment>HourTexts[3]</comment>
        <extracomment>After a number of hours: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>minute</source>
        <comment>MinuteTexts[0]</comment>
        <extracomment>After a number of minutes: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>Minute</translation>
    </message>
    <message>
        <source>minutes</source>
        <comment>MinuteTexts[1]</comment>
        <extracomment>After a number of minutes: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>MinutesPlural02</source>
        <comment>MinuteTexts[2]</comment>
        <extracomment>After a number of minutes: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>MinutesPlural03</source>
        <comment>MinuteTexts[3]</comment>
        <extracomment>After a number of minutes: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>%0:d %1:s, %2:d %3:s, %4:d %5:s</source>
        <comment>SPlayTime</comment>
        <extracomment>Play time: %0 days, %1 their word, %2 hours, %3 their word, %4 minutes, %5 their word (d: a number, s: a text).</extracomment>
        <translation>%0:d %1:s, %2:d %3:s, %4:d %5:s</translation>
    </message>
    <message>
        <source>%0:s %1:s</source>
        <comment>SDateTime</comment>
        <extracomment>Save time: %0 the date, %1 the time, both in the user&apos;s regional formats.</extracomment>
        <translation>%0:s %1:s</translation>
    </message>
    <message>
        <source>%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d</source>
        <comment>SDateTimeFallback</comment>
        <extracomment>Save time the regional formats cannot write: year, month, day, hour, minute, second (.4d, .2d: at least 4 or 2 digits).</extracomment>
        <translation>%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d</translation>
    </message>
    <message>
        <source>&lt;none&gt;</source>
        <comment>SNone</comment>
        <extracomment>Save time of a save without one.</extracomment>
        <translation>&lt;keine&gt;</translation>
    </message>
    <message>
        <source>&lt;invalid&gt;</source>
        <comment>SInvalid</comment>
        <extracomment>Save time that cannot be converted to local time.</extracomment>
        <translation>&lt;ungültig&gt;</translation>
    </message>
</context>
</TS>
