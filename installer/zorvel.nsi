; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of ZORVEL, made by scripts/windows/package.sh with
;   makensis -DVERSION=1.2.0 -DSTAGE=<staged tree> -DOUTFILE=<setup.exe> zorvel.nsi
; STAGE holds bin\ (ZORVEL.exe, zorvel-cli.exe, Qt and the other DLLs) and
; share\zorvel\ (version map, layout files, templates): the installed layout,
; in which the program keeps its user's files in the user's own folders
; (%APPDATA%\zorvel, %LOCALAPPDATA%\zorvel, Documents\ZORVEL), never in the
; program's folder.
;
; Service laptops often give their engineers no administrator rights: the
; installer asks for none and installs for the current user by default, into
; %LOCALAPPDATA%\Programs\ZORVEL. An administrator installs for all users
; into Program Files with /AllUsers (and runs the installer as administrator);
; /CurrentUser says the default explicitly, for silent installs (/S).
; Installing again over an installed copy replaces the program's files only:
; settings, the register and unsaved readings are the user's and stay. The
; uninstaller removes the program and leaves them, unless asked to remove
; them too (its question, or /RemoveUserData when silent).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "ZORVEL"
!define PROGRAM "ZORVEL.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZORVEL"
!define CLASSES "Software\Classes"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\${PROGRAM}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Var AllUsers      ; 1: for all users (HKLM, Program Files), 0: for this user
Var ModeSwitch    ; the switch the uninstaller is called with

; The mode from the command line, checked against the rights it needs, and
; the folder: where this mode installed before, else its default.
!macro ChooseMode un
Function ${un}ChooseMode
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}

  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      MessageBox MB_ICONSTOP "Установка для всех пользователей (/AllUsers) требует прав администратора: запустите программу установки от имени администратора." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
    StrCpy $ModeSwitch "/AllUsers"
  ${Else}
    SetShellVarContext current
    StrCpy $ModeSwitch "/CurrentUser"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ChooseMode ""
!insertmacro ChooseMode "un."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} работает только в 64-разрядной Windows." /SD IDOK
    Quit
  ${EndIf}
  SetRegView 64
  Call ChooseMode
  ReadRegStr $R3 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R3 != ""
    StrCpy $INSTDIR $R3
  ${ElseIf} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  Call un.ChooseMode
FunctionEnd

; Opening a dump with the program, kept beside what else opens it.
!macro Associate extension description
  WriteRegStr SHCTX "${CLASSES}\${extension}" "" "ZORVEL${extension}"
  WriteRegStr SHCTX "${CLASSES}\${extension}\OpenWithProgids" "ZORVEL${extension}" ""
  WriteRegStr SHCTX "${CLASSES}\ZORVEL${extension}" "" "${description}"
  WriteRegStr SHCTX "${CLASSES}\ZORVEL${extension}\DefaultIcon" "" "$INSTDIR\bin\${PROGRAM},0"
  WriteRegStr SHCTX "${CLASSES}\ZORVEL${extension}\shell\open\command" "" '"$INSTDIR\bin\${PROGRAM}" "%1"'
!macroend

; Only what is still ours goes: another program may have taken the extension since.
!macro Dissociate extension
  DeleteRegKey SHCTX "${CLASSES}\ZORVEL${extension}"
  DeleteRegValue SHCTX "${CLASSES}\${extension}\OpenWithProgids" "ZORVEL${extension}"
  ReadRegStr $R0 SHCTX "${CLASSES}\${extension}" ""
  ${If} $R0 == "ZORVEL${extension}"
    DeleteRegValue SHCTX "${CLASSES}\${extension}" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "${CLASSES}\${extension}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\${extension}"
!macroend

Section "ZORVEL"
  ; An upgrade replaces the program's own folders whole, so that no file of
  ; the older version stays behind; nothing of the user's is in them. A
  ; folder whose bin\ or share\ is someone else's is not installed into.
  ${If} ${FileExists} "$INSTDIR\bin\*.*"
  ${OrIf} ${FileExists} "$INSTDIR\share\*.*"
    ${IfNot} ${FileExists} "$INSTDIR\bin\${PROGRAM}"
      MessageBox MB_ICONSTOP "В папке $INSTDIR уже есть файлы другой программы (bin, share); выберите другую папку." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bin\${PROGRAM}" "" "$INSTDIR\bin\${PROGRAM}" 0 \
    SW_SHOWNORMAL "" "Анализ регистратора параметров ВИТ-5"

  !insertmacro Associate ".rpk" "Дамп регистратора ВИТ"
  !insertmacro Associate ".sai" "Дамп регистратора ВИТ (САИ)"
  !insertmacro Associate ".pkd" "Дамп регистратора ВИТ (ПКД)"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\${PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $ModeSwitch'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S $ModeSwitch'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro Dissociate ".rpk"
  !insertmacro Dissociate ".sai"
  !insertmacro Dissociate ".pkd"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: whatever else the user put in the folder stays.
  RMDir "$INSTDIR"

  ; The settings, the register, the working copy and unsaved readings are the
  ; user's (of the one uninstalling); reports in Documents\ZORVEL are never
  ; touched.
  SetShellVarContext current
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/RemoveUserData" $R1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Удалить также настройки, реестр дампов и несохраненные показания (папки zorvel в $APPDATA и $LOCALAPPDATA)?" /SD IDNO IDNO keep
  ${EndIf}
  RMDir /r "$APPDATA\zorvel"
  RMDir /r "$LOCALAPPDATA\zorvel"
  keep:
SectionEnd
