; The Rubblerun installer, built by windows/CMakeLists.txt with Debian's makensis:
;
;   makensis -DVERSION=... -DVERSION_NUMBERS=a.b.c.d -DSTAGE=<staged files> -DFILES=<files.nsh>
;            -DICON=<.ico> -DOUTFILE=<setup.exe> rubblerun.nsi
;
; It installs the game to Program Files, with a Start-menu shortcut whose working folder is the
; one that holds data/, an uninstaller and an entry in Add/Remove Programs, for every user. /S
; installs (and the uninstaller removes) without asking; /D=<folder> picks another folder.
;
; There is only ever one install. An earlier one, found through its Add/Remove entry, is
; removed first, wherever it is, and waited for; then the game is installed where this install
; goes (the earlier folder unless /D= names another). Each install notes in its entry the
; folders it made, so that its uninstaller removes them again once they are empty, and
; nothing it did not make.
;
; The installer's own bytes depend on nothing but its sources: no file times are stored.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
SetDateSave off

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rubblerun"
; The highest folder that the install made on the way to its own, or empty if its own folder
; was there before it.
!define MADE_FOLDER_VALUE "MadeFolder"

Name "Rubblerun"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Rubblerun"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Rubblerun ${VERSION}"

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=1033 "ProductName" "Rubblerun"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Rubblerun installer"
VIAddVersionKey /LANG=1033 "CompanyName" "Rubblerun developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 Rubblerun developers, MIT License"
VIAddVersionKey /LANG=1033 "OriginalFilename" "rubblerun-${VERSION}-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The Finish page offers no "Run Rubblerun": the installer runs with an administrator's rights,
; and so would a game it started. The Start-menu shortcut starts it as the player.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; removeMadeFolders FOLDER MADE: removes FOLDER if it is empty, then each folder above it that
; is empty, up to MADE, the highest one the install made; MADE empty removes none of them.
; A folder that still holds anything ends the climb: so is everything above it.
!macro defineRemoveMadeFolders prefix
Function ${prefix}removeMadeFolders
  Exch $R1 ; made
  Exch
  Exch $R0 ; folder
  Push $R2
  Push $R3
  ${If} $R1 != ""
    ; Only a folder at or under MADE is climbed from.
    StrLen $R2 $R1
    StrCpy $R3 $R0 $R2
    ${If} $R3 == $R1
      ${Do}
        RMDir $R0
        ${IfThen} ${FileExists} "$R0\*.*" ${|} ${ExitDo} ${|}
        ${IfThen} $R0 == $R1 ${|} ${ExitDo} ${|}
        ${GetParent} $R0 $R0
        StrLen $R3 $R0
        ${IfThen} $R3 < $R2 ${|} ${ExitDo} ${|}
      ${Loop}
    ${EndIf}
  ${EndIf}
  Pop $R3
  Pop $R2
  Pop $R0
  Pop $R1
FunctionEnd
!macroend
!insertmacro defineRemoveMadeFolders ""
!insertmacro defineRemoveMadeFolders "un."

; The highest folder that does not exist yet on the way to $INSTDIR, into $R0; empty if
; $INSTDIR exists.
Function findMadeFolder
  Push $R1
  StrCpy $R0 ""
  StrCpy $R1 $INSTDIR
  ${DoUntil} ${FileExists} "$R1\*.*"
    StrCpy $R0 $R1
    ${GetParent} $R1 $R1
    ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
  ${Loop}
  Pop $R1
FunctionEnd

; An earlier install, wherever it is: its own uninstaller removes it silently and is waited
; for (_?= runs it in place rather than from a copy that returns at once), then the
; uninstaller itself and the folders that install made go too.
Function removeEarlierInstall
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == ""
    Return
  ${EndIf}
  ClearErrors
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "${MADE_FOLDER_VALUE}"
  ${If} ${Errors}
    ; an install that noted nothing made only its own folder
    StrCpy $R1 $R0
  ${EndIf}
  ${If} ${FileExists} "$R0\uninstall.exe"
    DetailPrint "Removing the earlier install in $R0"
    ExecWait '"$R0\uninstall.exe" /S _?=$R0'
    Delete "$R0\uninstall.exe"
  ${EndIf}
  Push $R0
  Push $R1
  Call removeMadeFolders
  ; whatever the earlier uninstaller left of the entry and the shortcut is replaced below
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
FunctionEnd

Section "Rubblerun"
  SetShellVarContext all
  Call removeEarlierInstall
  Call findMadeFolder
  SetOutPath "$INSTDIR"
  !insertmacro installGameFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut's working folder is the output folder at the time it is made.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\Rubblerun.lnk" "$INSTDIR\rubblerun.exe" "" "$INSTDIR\rubblerun.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Rubblerun"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Rubblerun developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rubblerun.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "${MADE_FOLDER_VALUE}" "$R0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; in kilobytes, as Add/Remove Programs shows it
  ${GetSize} "$INSTDIR" "/S=0K" $R1 $R2 $R3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R1
SectionEnd

; Removes exactly what its own install made: the files, the folders, and the entry and the
; shortcut only while the entry still names this install's folder. A folder that holds anything
; else is left in place.
Section "Uninstall"
  SetShellVarContext all
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ClearErrors
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "${MADE_FOLDER_VALUE}"
  ${If} ${Errors}
    StrCpy $R1 $INSTDIR
  ${EndIf}
  ${If} $R0 == $INSTDIR
    Delete "$SMPROGRAMS\Rubblerun.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${Else}
    ; another install's entry: this one's made folders are not known
    StrCpy $R1 $INSTDIR
  ${EndIf}
  !insertmacro removeGameFiles
  Delete "$INSTDIR\uninstall.exe"
  Push $INSTDIR
  Push $R1
  Call un.removeMadeFolders
SectionEnd
