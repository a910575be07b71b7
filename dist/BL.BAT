@echo off
rem The settings of the Brimlock run-time. bldosrt reads the two lines below and writes a
rem corrected directory back when it has to ask for one. On Linux, run levels with ./bl NAME.
set QUAKE=/usr/local/games/quake
set TOOLDIR=/usr/local/bin
