@echo off
rem BL.BAT plays Brimlock levels on Windows: BL NAME... runs the run-time bldosrt.exe on the level
rem packages NAME (NAME.blx), then does what the one line it appended to BLDOSRT~.BAT asks:
rem rebuild the maps with qbsp, vis and light and start Quake on the level, or stop. Keep it in
rem one folder with bldosrt.exe, bldosrt-texture-list.exe, bldosrt-lookup.exe and the packages,
rem and run it from there.
rem
rem bldosrt.exe reads the QUAKE and TOOLDIR lines below and writes a corrected directory back
rem when it has to ask for one. ENGINE names the engine to start instead of quake.exe: a program
rem in the Quake folder (quakespasm.exe, ironwail.exe, ...) or a full path. Keep the quotes of
rem set "NAME=VALUE": between them every character of a folder name stands as it is, except the
rem percent sign, which is written twice. cmd.exe reads this file in the console's code page, and
rem bldosrt.exe writes the folders in that code page too (chcp shows it; chcp 65001 is UTF-8).
rem
rem Exit codes: 0 the level was played or the player stopped; 1 a rebuild or the launch failed, or
rem a program it needs is missing; 2 a usage error; any other code is the run-time's own.
setlocal EnableExtensions DisableDelayedExpansion
set "QUAKE=C:\Quake"
set "TOOLDIR=C:\Quake\tools"
set "ENGINE="

if "%QUAKE:~-1%"=="\" set "QUAKE=%QUAKE:~0,-1%"
if "%TOOLDIR:~-1%"=="\" set "TOOLDIR=%TOOLDIR:~0,-1%"
set "here=%~dp0"
set "here=%here:~0,-1%"
set "lookup=%here%\bldosrt-lookup.exe"
rem Back from the question before the texture list (see :ask_quake): an empty answer is Esc.
if not exist BLDOSRT~.DIR goto :arguments
for %%d in (BLDOSRT~.DIR) do set "answer_size=%%~zd"
del BLDOSRT~.DIR
if "%answer_size%"=="0" "%lookup%" release 0 . "%QUAKE%" & exit /b 0
:arguments
if "%~1"=="" goto :usage
if "%~1"=="/?" goto :help
if /i "%~1"=="/stop" if not exist "%lookup%" exit /b 0
if /i "%~1"=="/stop" goto :exit_line
if /i "%~1"=="/b" goto :exit_line
if /i "%~1"=="/q" goto :exit_line

rem Package names: each is checked before anything runs.
call :check_packages %*
if errorlevel 1 exit /b 2
set "runtime=%here%\bldosrt.exe"
set "lister=%here%\bldosrt-texture-list.exe"
if not exist "%runtime%" goto :no_runtime
if not exist "%lookup%" goto :no_lookup
if not exist BLDOSRT.TEX if not exist "%lister%" goto :no_lister
rem From here until the engine has exited, or BL.BAT has stopped, bldosrt-lookup.exe holds the
rem run locks of the current folder and of the Quake folder for this cmd.exe (the run-time that it
rem starts takes them over): a second BL.BAT says in one line that another run is using them,
rem and ends with code 2 before it touches anything. Every way out lets them go (release).
"%lookup%" lock . "%QUAKE%"
if errorlevel 1 exit /b 2
rem A list that bldosrt-texture-list.exe made records the Quake folder and the state of its maps:
rem it is made again, with one line saying why, when it was made for another folder or before
rem the maps changed. A list that records nothing (the level editor's own) is used as it is, and
rem so is any list when bldosrt-texture-list.exe is not there to check it.
if not exist BLDOSRT.TEX goto :make_texture_list
if not exist "%lister%" goto :start_runtime
rem The texture list is checked against, and made from, the Quake folder that the run-time
rem accepts: when QUAKE names no folder with quake.exe, the run-time's own question
rem "Where is Quake ?" comes first.
if not exist "%QUAKE%\quake.exe" goto :ask_quake
rem The reason names a folder: it comes through a file and is printed through a for variable.
"%lister%" --check "%QUAKE%" > BLDOSRT~.WHY
set "verdict=%errorlevel%"
if "%verdict%"=="1" for /f "usebackq delims=" %%r in ("BLDOSRT~.WHY") do echo BL: %%r: making it again
del BLDOSRT~.WHY
rem Code 2: the list could not be checked, which bldosrt-texture-list.exe has said; it is used.
if not "%verdict%"=="1" goto :start_runtime
goto :make_list
:make_texture_list
if not exist "%QUAKE%\quake.exe" goto :ask_quake
:make_list
"%lister%" "%QUAKE%"
if errorlevel 1 goto :no_texture_list

:start_runtime
rem The run-time runs as the second line of BLDOSRT~.BAT, which BL.BAT hands over to: it appends
rem the exit line there, which cmd.exe runs next, as it stands, and BL.BAT starts again with the
rem line's arguments. Meanwhile BL.BAT is not running, so that the run-time can rewrite it. When
rem the run-time fails it writes no exit line: the locks go, and its exit code is the batch's.
echo @echo off> BLDOSRT~.BAT
if errorlevel 1 goto :no_exit_batch
>> BLDOSRT~.BAT echo "%runtime%" %*
>> BLDOSRT~.BAT echo if errorlevel 1 "%lookup%" release %%errorlevel%%
BLDOSRT~.BAT

rem bldosrt-lookup.exe asks the question as the run-time does and writes the answer into BL.BAT,
rem which cmd.exe must not be reading meanwhile: BL.BAT hands over to BLDOSRT~.BAT, which asks
rem and then starts BL.BAT again with the same names. The answer goes to BLDOSRT~.DIR, which Esc
rem at the question leaves empty: BL.BAT then stops.
:ask_quake
echo @echo off> BLDOSRT~.BAT
if errorlevel 1 goto :no_exit_batch
>> BLDOSRT~.BAT echo "%lookup%" quake-directory ^> BLDOSRT~.DIR
>> BLDOSRT~.BAT echo BL.BAT %*
BLDOSRT~.BAT

rem The arguments of the exit line: /b NAME for each map to rebuild, then /q and the engine's
rem arguments; or /stop. The locks are this cmd.exe's already when the run-time wrote the line.
:exit_line
if not exist "%lookup%" goto :no_lookup
"%lookup%" lock . "%QUAKE%"
if errorlevel 1 exit /b 2
call :play_exit_line %*
set "status=%errorlevel%"
"%lookup%" release %status% . "%QUAKE%"
exit /b %status%

:play_exit_line
set "rebuilds="
set "launch="
set "engine_arguments="
:exit_word
if "%~1"=="" goto :find_programs
if /i "%~1"=="/stop" exit /b 0
if /i "%~1"=="/q" goto :launch_words
if /i not "%~1"=="/b" goto :unknown_word
call :safe_name "%~2"
if errorlevel 1 exit /b 1
set "rebuilds=%rebuilds% %~2"
shift
shift
goto :exit_word
:launch_words
set "launch=yes"
shift
:engine_word
if "%~1"=="" goto :find_programs
set "engine_arguments=%engine_arguments% %1"
shift
goto :engine_word

rem Every program that the line asks for is found before any of them runs.
:find_programs
if not defined rebuilds goto :find_engine
rem wine's cmd.exe takes no || after a call: each result is tested on its own line.
call :need_tool qbsp
if errorlevel 1 exit /b 1
call :need_tool vis
if errorlevel 1 exit /b 1
call :need_tool light
if errorlevel 1 exit /b 1
if not exist "%lookup%" goto :no_lookup
:find_engine
if not defined launch goto :rebuild
rem (Names of variables ignore letter case: the program found is engine_program.)
if not defined ENGINE set "ENGINE=quake.exe"
set "engine_program=%QUAKE%\%ENGINE%"
if exist "%engine_program%" goto :rebuild
set "engine_program=%ENGINE%"
if exist "%engine_program%" goto :rebuild
rem Folder names are printed through a for variable, which cmd.exe never reads as syntax.
for %%q in ("%QUAKE%") do for %%e in ("%ENGINE%") do (
  >&2 echo BL: no %%~e in %%~q ^(set ENGINE= in BL.BAT may name the engine^)
)
exit /b 1

rem qbsp finds the map's WAD (its key "gfx/Brimlock.wad") beside the .map in the ericw-tools
rem family and from where it runs in id's tools: a copy in maps\gfx, there while the maps are
rem rebuilt, serves both. A working directory that already holds maps\gfx is left as it is.
:rebuild
if not defined rebuilds goto :launch
set "maps=%QUAKE%\BrlkExec\maps"
set "wad_copy="
if exist "%maps%\gfx" goto :rebuild_maps
if not exist "%QUAKE%\BrlkExec\gfx\Brimlock.wad" goto :rebuild_maps
mkdir "%maps%\gfx"
if errorlevel 1 goto :rebuild_maps
set "wad_copy=yes"
copy /y "%QUAKE%\BrlkExec\gfx\Brimlock.wad" "%maps%\gfx\" >nul
:rebuild_maps
call :rebuild_each %rebuilds%
set "status=%errorlevel%"
if defined wad_copy del "%maps%\gfx\Brimlock.wad"
if defined wad_copy rmdir "%maps%\gfx"
if not "%status%"=="0" exit /b 1

rem The key bindings that the run-time wrote are executed before the level starts; a level without
rem any leaves the file empty.
:launch
if not defined launch exit /b 0
set "arguments=-game BrlkExec"
set "config=%QUAKE%\BrlkExec\BrlkExec.cfg"
if exist "%config%" for %%c in ("%config%") do if %%~zc GTR 0 set "arguments=%arguments% +exec BrlkExec.cfg"
pushd "%QUAKE%"
if errorlevel 1 exit /b 1
"%engine_program%" %arguments%%engine_arguments%
set "status=%errorlevel%"
popd
if "%status%"=="0" exit /b 0
for %%e in ("%engine_program%") do >&2 echo BL: %%~e ended with exit code %status%
exit /b 1

:rebuild_each
if "%~1"=="" exit /b 0
echo BL: rebuilding %~1
pushd "%maps%"
if errorlevel 1 goto :rebuild_failed
call :run_tools %~1
set "status=%errorlevel%"
popd
rem Code 2: the failure is told already.
if "%status%"=="2" exit /b 1
if not "%status%"=="0" goto :rebuild_failed
shift
goto :rebuild_each
:rebuild_failed
>&2 echo BL: rebuilding %~1 failed
exit /b 1
:run_tools
"%TOOLDIR%\qbsp.exe" %1.map
if errorlevel 1 exit /b 1
call :check_textures %1
if errorlevel 1 exit /b 2
"%TOOLDIR%\vis.exe" %1
if errorlevel 1 exit /b 1
"%TOOLDIR%\light.exe" %1
exit /b %errorlevel%

rem A BSP whose texture slots stayed empty for the textures of the level's WAD is a failed rebuild,
rem not a level to launch: one line names the map. The count comes through a file beside the map,
rem as a command's output read by for /f would be parsed by cmd.exe again, folder names included.
:check_textures
if not exist %1.bsp exit /b 0
set "wad=%QUAKE%\BrlkExec\gfx\Brimlock.wad"
"%lookup%" rebuilt-textures %1.bsp "%wad%" > %1.slots
set "verdict=%errorlevel%"
set "empty_slots="
set /p empty_slots=< %1.slots
del %1.slots
if "%verdict%"=="0" exit /b 0
>&2 echo BL: rebuilding %1 failed: %empty_slots%, qbsp did not find gfx/Brimlock.wad
exit /b 1

rem Stops with one line when a package named on the command line does not exist. Its file name
rem is completed as the run-time completes it: ".blx" is added when the name has no extension.
:check_packages
if "%~1"=="" exit /b 0
set "package=%~1"
if "%~x1"=="" set "package=%~1.blx"
if not exist "%package%" goto :no_package
shift
goto :check_packages
:no_package
for %%p in ("%package%") do for %%d in ("%CD%") do >&2 echo BL: no package %%~p in %%~d
exit /b 1

rem A tool from the tool directory; one line names it when it is missing.
:need_tool
if exist "%TOOLDIR%\%1.exe" exit /b 0
for %%d in ("%TOOLDIR%") do >&2 echo BL: no %1.exe in %%~d
exit /b 1

rem A map name from the exit line: only letters, digits, "_", "-" and ".", as the run-time allows.
:safe_name
if "%~1"=="" goto :refuse_name
for /f "delims=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-" %%r in ("%~1") do goto :refuse_name
exit /b 0
:refuse_name
>&2 echo BL: refusing the map name '%~1'
exit /b 1

:unknown_word
>&2 echo BL: unknown argument '%~1' in the exit line
exit /b 1

:no_runtime
for %%d in ("%here%") do >&2 echo BL: no bldosrt.exe in %%~d
exit /b 1
:no_lookup
for %%d in ("%here%") do >&2 echo BL: no bldosrt-lookup.exe in %%~d
exit /b 1
:no_lister
for %%d in ("%here%") do >&2 echo BL: no bldosrt-texture-list.exe in %%~d
exit /b 1
:no_texture_list
>&2 echo BL: BLDOSRT.TEX not made: set QUAKE= in BL.BAT to the Quake folder whose id1 holds Quake's maps
"%lookup%" release 1 . "%QUAKE%"
exit /b 1
:no_exit_batch
for %%d in ("%CD%") do >&2 echo BL: cannot write BLDOSRT~.BAT in %%~d
"%lookup%" release 1 . "%QUAKE%"
exit /b 1

:help
call :print_usage
exit /b 0
:usage
call :print_usage 1>&2
exit /b 2
:print_usage
echo Usage: BL NAME...
echo        BL /?
echo.
echo Plays Brimlock levels: runs the run-time bldosrt.exe on the level packages NAME (NAME.blx),
echo then does what it asks: rebuilds the maps with qbsp, vis and light and starts Quake on the
echo level, or stops. Run it from the folder that holds BL.BAT, bldosrt.exe and the packages.
echo.
echo BL.BAT holds the settings:
echo   set "QUAKE=DIR"      the Quake folder, with id1 and quake.exe
echo   set "TOOLDIR=DIR"    the folder of qbsp.exe, vis.exe and light.exe
echo   set "ENGINE=NAME"    the engine to start instead of quake.exe (quakespasm.exe, ...)
echo When QUAKE or TOOLDIR names no such folder, bldosrt.exe asks for it and writes the answer back
echo (a %% in a folder's name is written %%%% between the quotes).
echo BLDOSRT.TEX, the texture list, is made from the Quake folder's maps when it is missing,
echo and made again when it was made for another Quake folder or before its maps changed.
echo.
echo Example:
echo   BL castle         plays castle.blx
echo.
echo Exit codes: 0 played or stopped, 1 a rebuild or the launch failed, 2 a usage error.
exit /b 0
