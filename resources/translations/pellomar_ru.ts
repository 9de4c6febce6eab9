<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>text</name>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="29"/>
        <source>pfEnglish</source>
        <comment>SPluralForm</comment>
        <extracomment>The language&apos;s plural rule: pfJapanese, pfEnglish, pfFrench, pfLatvian, pfGaeilge, pfRomanian, pfLithuanian, pfRussian, pfCzech, pfPolish or pfSlovenian.</extracomment>
        <translation>pfRussian</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="31"/>
        <source>day</source>
        <comment>DayTexts[0]</comment>
        <extracomment>After a number of days: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>день</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="33"/>
        <source>days</source>
        <comment>DayTexts[1]</comment>
        <extracomment>After a number of days: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>дня</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="35"/>
        <source>DaysPlural02</source>
        <comment>DayTexts[2]</comment>
        <extracomment>After a number of days: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>дней</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="37"/>
        <source>DaysPlural03</source>
        <comment>DayTexts[3]</comment>
        <extracomment>After a number of days: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>дней</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="39"/>
        <source>hour</source>
        <comment>HourTexts[0]</comment>
        <extracomment>After a number of hours: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>час</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="41"/>
        <source>hours</source>
        <comment>HourTexts[1]</comment>
        <extracomment>After a number of hours: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>часа</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="43"/>
        <source>HoursPlural02</source>
        <comment>HourTexts[2]</comment>
        <extracomment>After a number of hours: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>часов</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="45"/>
        <source>HoursPlural03</source>
        <comment>HourTexts[3]</comment>
        <extracomment>After a number of hours: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>часов</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="47"/>
        <source>minute</source>
        <comment>MinuteTexts[0]</comment>
        <extracomment>After a number of minutes: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>минута</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="49"/>
        <source>minutes</source>
        <comment>MinuteTexts[1]</comment>
        <extracomment>After a number of minutes: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>минуты</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="51"/>
        <source>MinutesPlural02</source>
        <comment>MinuteTexts[2]</comment>
        <extracomment>After a number of minutes: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>минут</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="53"/>
        <source>MinutesPlural03</source>
        <comment>MinuteTexts[3]</comment>
        <extracomment>After a number of minutes: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>минут</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="56"/>
        <source>%0:d %1:s, %2:d %3:s, %4:d %5:s</source>
        <comment>SPlayTime</comment>
        <extracomment>Play time: %0 days, %1 their word, %2 hours, %3 their word, %4 minutes, %5 their word (d: a number, s: a text).</extracomment>
        <translation>%0:d %1:s, %2:d %3:s, %4:d %5:s</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="58"/>
        <source>%0:s %1:s</source>
        <comment>SDateTime</comment>
        <extracomment>Save time: %0 the date, %1 the time, both in the user&apos;s regional formats.</extracomment>
        <translation>%0:s %1:s</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="61"/>
        <source>%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d</source>
        <comment>SDateTimeFallback</comment>
        <extracomment>Save time the regional formats cannot write: year, month, day, hour, minute, second (.4d, .2d: at least 4 or 2 digits).</extracomment>
        <translation>%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="63"/>
        <source>&lt;none&gt;</source>
        <comment>SNone</comment>
        <extracomment>Save time of a save without one.</extracomment>
        <translation>&lt;нет&gt;</translation>
    </message>
    <message>
        <location filename="../../src/qttext/QtTexts.cpp" line="65"/>
        <source>&lt;invalid&gt;</source>
        <comment>SInvalid</comment>
        <extracomment>Save time that cannot be converted to local time.</extracomment>
        <translation>&lt;недопустимо&gt;</translation>
    </message>
</context>
</TS>
