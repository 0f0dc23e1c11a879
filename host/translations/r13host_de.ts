<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DesktopFrontEnd</name>
    <message>
        <source>Install a PDF viewer and try again, or open the file yourself from its folder:</source>
        <translation>Installieren Sie einen PDF-Betrachter und versuchen Sie es erneut, oder öffnen Sie die Datei selbst aus ihrem Ordner:</translation>
    </message>
    <message>
        <source>Install a program that opens files of this kind and try again, or open the file yourself from its folder:</source>
        <translation>Installieren Sie ein Programm, das Dateien dieser Art öffnet, und versuchen Sie es erneut, oder öffnen Sie die Datei selbst aus ihrem Ordner:</translation>
    </message>
    <message>
        <source>Nothing on this computer could open &quot;%1&quot;.</source>
        <translation>Kein Programm auf diesem Rechner konnte „%1“ öffnen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not there. It was looked for at this place:</source>
        <translation>„%1“ ist nicht vorhanden. Gesucht wurde es an dieser Stelle:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened: this computer has no program that hands files to the programs that open them (xdg‑open).</source>
        <extracomment>The program&apos;s name is written with a non-breaking hyphen (U+2011), so that a line never breaks inside it.</extracomment>
        <translation>„%1“ konnte nicht geöffnet werden: Auf diesem Rechner fehlt das Programm, das Dateien an die Programme übergibt, die sie öffnen (xdg‑open).</translation>
    </message>
    <message>
        <source>Open the file yourself from its folder:</source>
        <translation>Öffnen Sie die Datei selbst aus ihrem Ordner:</translation>
    </message>
    <message>
        <source>Install the package xdg-utils and try again, or open the file yourself from its folder:</source>
        <translation>Installieren Sie das Paket xdg-utils und versuchen Sie es erneut, oder öffnen Sie die Datei selbst aus ihrem Ordner:</translation>
    </message>
</context>
<context>
    <name>r13::MainWindow</name>
    <message>
        <source>1 command</source>
        <translation>1 Befehl</translation>
    </message>
    <message>
        <source>%1 commands</source>
        <translation>%1 Befehle</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 Ordner</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 Ordner</translation>
    </message>
    <message>
        <source>Renamed %1, listed %2</source>
        <extracomment>What a long call into a plug-in has done so far: &quot;Renamed 12,345 files, listed 6,789 folders&quot;, each folder counted once however often the plug-in read it. No promise of an end: the plug-in does not say how much it will do.</extracomment>
        <translation>%1 umbenannt, %2 gelesen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Plug-ins</source>
        <translation>&amp;Plug-ins</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About r13host</source>
        <translation>Ü&amp;ber r13host</translation>
    </message>
    <message>
        <source>(no plug-in registered a command)</source>
        <translation>(kein Plug-in hat einen Befehl angemeldet)</translation>
    </message>
    <message>
        <source>About r13host</source>
        <translation>Über r13host</translation>
    </message>
    <message>
        <source>&lt;b&gt;r13host&lt;/b&gt;&lt;p&gt;A stand-in host for plug-ins of the R13 API: it loads the modules under its two plug-in roots, shows their dialogs and runs their commands.&lt;/p&gt;&lt;p&gt;%1 registered.&lt;/p&gt;</source>
        <translation>&lt;b&gt;r13host&lt;/b&gt;&lt;p&gt;Ein Ersatz-Host für Plug-ins der R13-API: Er lädt die Module aus seinen beiden Plug-in-Verzeichnissen (dem des Programms und dem des Benutzers), zeigt ihre Dialoge und führt ihre Befehle aus.&lt;/p&gt;&lt;p&gt;%1 angemeldet.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Show the &amp;Whole Line</source>
        <translation>&amp;Ganze Zeile zeigen</translation>
    </message>
    <message>
        <source>Console Line</source>
        <translation>Konsolenzeile</translation>
    </message>
</context>
</TS>
