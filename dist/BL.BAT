@echo off
rem The settings of the Brimlock run-time. bldosrt reads the two lines below and writes a
rem corrected directory back when it has to ask for one. On Linux, copy this file into the
rem directory of your level packages, set the two directories, and play a level with bl NAME
rem from there. QUAKE names the Quake directory (id1 and the engine quake), TOOLDIR the
rem directory of qbsp, vis and light.
set QUAKE=/usr/local/games/quake
set TOOLDIR=/usr/local/bin
