<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TfrmMain</name>
    <message>
        <source>Pellomar</source>
        <translation>Pellomar</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Путь</translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation>снимок экрана</translation>
    </message>
    <message>
        <source>An unexpected error ended the loading of the folder.</source>
        <translation>Загрузка папки прервана непредвиденной ошибкой.</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Глава</translation>
    </message>
    <message>
        <source>PlayTime</source>
        <translation>Время игры</translation>
    </message>
    <message>
        <source>DateTime</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Мир</translation>
    </message>
    <message>
        <source>Saves</source>
        <translation>Сохранения</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Chooses the folder whose saves are listed</source>
        <translation>Выбирает папку, сохранения из которой показаны в списке</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Снимок экрана</translation>
    </message>
    <message>
        <source>Screenshot of %1</source>
        <translation>Снимок экрана из %1</translation>
    </message>
    <message>
        <source>No screenshot of %1</source>
        <translation>В %1 нет снимка экрана</translation>
    </message>
    <message>
        <source>There are no saves in this folder.</source>
        <translation>В этой папке нет сохранений.</translation>
    </message>
    <message>
        <source>This folder does not exist.</source>
        <translation>Эта папка не существует.</translation>
    </message>
    <message>
        <source>This folder cannot be read: %1</source>
        <translation>Эту папку не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>Loading saves…</source>
        <translation>Загрузка сохранений…</translation>
    </message>
    <message>
        <source>Loading was stopped: the list is incomplete, with %1 of %2 saves.</source>
        <translation>Загрузка прервана: список неполон, в нём %1 из %2 сохранений.</translation>
    </message>
    <message>
        <source>This save could not be read completely.</source>
        <translation>Это сохранение не удалось прочитать полностью.</translation>
    </message>
    <message>
        <source>Loading saves: %1 of %2 (Esc stops)</source>
        <translation>Загрузка сохранений: %1 из %2 (Esc — остановить)</translation>
    </message>
    <message>
        <source>The system reports no changes of this folder (%1): it is looked at every few seconds.</source>
        <translation>Система не сообщает об изменениях в этой папке (%1): она проверяется каждые несколько секунд.</translation>
    </message>
    <message>
        <source>&amp;Show in folder</source>
        <translation>&amp;Показать в папке</translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation>&amp;Открыть папку</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>Копировать п&amp;уть</translation>
    </message>
    <message>
        <source>Copy &amp;name</source>
        <translation>Копировать &amp;имя</translation>
    </message>
</context>
<context>
    <name>text</name>
    <message>
        <source>pfEnglish</source>
        <comment>SPluralForm</comment>
        <extracomment>The language&apos;s plural rule: pfJapanese, pfEnglish, pfFrench, pfLatvian, pfGaeilge, pfRomanian, pfLithuanian, pfRussian, pfCzech, pfPolish or pfSlovenian.</extracomment>
        <translation>pfRussian</translation>
    </message>
    <message>
        <source>day</source>
        <comment>DayTexts[0]</comment>
        <extracomment>After a number of days: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>день</translation>
    </message>
    <message>
        <source>days</source>
        <comment>DayTexts[1]</comment>
        <extracomment>After a number of days: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>дня</translation>
    </message>
    <message>
        <source>DaysPlural02</source>
        <comment>DayTexts[2]</comment>
        <extracomment>After a number of days: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>дней</translation>
    </message>
    <message>
        <source>DaysPlural03</source>
        <comment>DayTexts[3]</comment>
        <extracomment>After a number of days: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>дней</translation>
    </message>
    <message>
        <source>hour</source>
        <comment>HourTexts[0]</comment>
        <extracomment>After a number of hours: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>час</translation>
    </message>
    <message>
        <source>hours</source>
        <comment>HourTexts[1]</comment>
        <extracomment>After a number of hours: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>часа</translation>
    </message>
    <message>
        <source>HoursPlural02</source>
        <comment>HourTexts[2]</comment>
        <extracomment>After a number of hours: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>часов</translation>
    </message>
    <message>
        <source>HoursPlural03</source>
        <comment>HourTexts[3]</comment>
        <extracomment>After a number of hours: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>часов</translation>
    </message>
    <message>
        <source>minute</source>
        <comment>MinuteTexts[0]</comment>
        <extracomment>After a number of minutes: plural form 0 of the rule SPluralForm names.</extracomment>
        <translation>минута</translation>
    </message>
    <message>
        <source>minutes</source>
        <comment>MinuteTexts[1]</comment>
        <extracomment>After a number of minutes: plural form 1 of the rule SPluralForm names.</extracomment>
        <translation>минуты</translation>
    </message>
    <message>
        <source>MinutesPlural02</source>
        <comment>MinuteTexts[2]</comment>
        <extracomment>After a number of minutes: plural form 2 of the rule SPluralForm names.</extracomment>
        <translation>минут</translation>
    </message>
    <message>
        <source>MinutesPlural03</source>
        <comment>MinuteTexts[3]</comment>
        <extracomment>After a number of minutes: plural form 3 of the rule SPluralForm names.</extracomment>
        <translation>минут</translation>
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
        <translation>&lt;нет&gt;</translation>
    </message>
    <message>
        <source>&lt;invalid&gt;</source>
        <comment>SInvalid</comment>
        <extracomment>Save time that cannot be converted to local time.</extracomment>
        <translation>&lt;недопустимо&gt;</translation>
    </message>
</context>
</TS>
