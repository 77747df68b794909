object FormMain: TFormMain
  Left = 0
  Top = 0
  Caption = 'FormMain. Vashtel
  ClientHeight = 614
  ClientWidth = 714
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object btnOk: TButton
    Left = 631
    Top = 8
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'OK'
    TabOrder = 0
    OnClick = btnOkClick
  end
  object btnCancel: TButton
    Left = 631
    Top = 39
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Cancel'
    TabOrder = 1
    OnClick = btnCancelClick
  end
  object btnSoftArray: TButton
    Left = 529
    Top = 129
    Width = 177
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Sort array'
    TabOrder = 2
    OnClick = btnSoftArrayClick
  end
end
